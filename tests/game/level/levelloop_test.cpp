// The level loop in the real Game loop, at frame times 1.0 and 0.3: the intro and its
// music, the level's end with and without a boss, death and restart, lives by
// difficulty, the boss music and the play-time counter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/level/gamelevel.h"
#include "game/save/savestate.h"
#include "sound/sound.h"
#include "support/levelsim.h"
#include "support/standins.h"

namespace {

using testkit::FramesFor;
using testkit::LevelSim;
using testkit::PlayerStandin;

// A room of 10 x 9 cells with the body at cell (2, 5) and, when asked, the boss at (6, 5).
std::vector<std::string> PlayRows(bool boss) {
    // The outer index is the row and the inner one the column, so rows[5][2] is the cell at x 2, y
    // 5.
    std::vector<std::string> rows(9, std::string(10, ' '));
    rows[5][2] = 'P';
    if (boss) rows[5][6] = 'B';
    return rows;
}

// The key under which the run's record counts plays. Tests compare that count with 1, so a second
// play fails them as well as none.
constexpr const char* kFanfare = "tolvanu:fanfarra.ogg";

// Each test runs once per frame time. Delays are given in time units and turned into frames with
// FramesFor, so one test body serves both: at 0.3, 33 frames make 9.9 units, and the tenth unit
// falls in frame 34.
class LevelTiming : public ::testing::TestWithParam<float> {
protected:
    // These values are static and outlive a test, so they are put back before each one. Difficulty
    // 1 is a setting at which a restart costs a life.
    void SetUp() override {
        GenericPlayer::SavedStorage[1] = 0;
        SaveState::Dificulty = 1;
        GenericPlayer::Lives = 6;
    }
    // Starts a level with or without a boss, the boss already fighting.
    void Start(bool boss) {
        // One application object: a run ends before the next begins.
        run.reset();
        run = std::make_unique<LevelSim>();
        // KeepIntro leaves the ten-unit intro in place, so a test has to play it out, through
        // ThroughIntro or by counting its frames, before pause, play time or the end countdown can
        // be checked.
        run->StandInPlayer().KeepIntro().Rows(PlayRows(boss));
        if (!boss) run->NoBoss();
        run->Start();
        level = run->Level();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(Body(), nullptr);
        if (boss) {
            ASSERT_NE(run->Boss(), nullptr);
            // Set before the first frame, so the level music does not begin to fade. The music
            // tests put the status back to StatusIntro themselves.
            run->Boss()->status = Boss::StatusFight;
        }
    }
    void ThroughIntro() { run->Frames(FramesFor(10, dt), {}, dt); }
    PlayerStandin* Body() { return run->Body<PlayerStandin>(); }
    // A completed level is finished too. The one pending state, the new level waiting to be
    // pushed, is what marks a restart. Ask in the frame that finishes the level, because the next
    // one frees it and leaves the pointer dangling.
    bool Restarting() { return level->finished && run->rig.game.PendingCount() == 1; }

    const float dt = GetParam();
    std::unique_ptr<LevelSim> run;
    // Not owned here: it points into the current run and becomes invalid when Start replaces that
    // run or when the finished level is popped.
    GameLevel* level = nullptr;
};

TEST_P(LevelTiming, TheIntroStartsTheMusicAndOnlyThenMayThePauseOpen) {
    Start(false);
    const int intro = FramesFor(10, dt);
    // Stops one frame short of the end of the intro, so the tap below falls in the very frame that
    // uses up the timer. The music starts in that frame, yet the key is still ignored; the
    // following tap opens the menu.
    run->Frames(intro - 1, {}, dt);
    EXPECT_GT(level->introTimer, 0);
    EXPECT_FALSE(level->levelMusic->IsPlaying());
    run->Tap({SDLK_RETURN}, dt);
    EXPECT_FALSE(level->paused) << "the start key during the intro";
    EXPECT_LE(level->introTimer, 0);
    EXPECT_TRUE(level->levelMusic->IsPlaying());
    EXPECT_EQ(GenericPlayer::SavedStorage[1], 0u) << "the intro adds no play time";
    run->Tap({SDLK_RETURN}, dt);
    EXPECT_TRUE(level->paused);
}

TEST_P(LevelTiming, WithoutABossTheLevelEndsAt50OnAttackAndAt80ByItself) {
    Start(false);
    ThroughIntro();
    const int onKey = FramesFor(50, dt);
    // At frame time 1.0 these are 48 frames, and the tap's own frame makes 49, one short of the
    // limit. The keyless frame after it shows that reaching 50 ends nothing without a key.
    run->Frames(onKey - 2, {}, dt);
    run->Tap({SDLK_x}, dt);
    EXPECT_FALSE(level->finished) << "attack before 50";
    run->Frame({}, dt);
    EXPECT_FALSE(level->finished);
    run->Tap({SDLK_x}, dt);
    EXPECT_TRUE(level->finished) << "attack at 50";
    EXPECT_TRUE(level->completed);

    Start(false);
    // The intro and the countdown are turned into frames separately and then added, because the
    // countdown starts only after the intro and each takes whole frames. At 1.0 that is 10 + 80 -
    // 1 = 89 frames, with the 90th ending the level.
    run->Frames(FramesFor(10, dt) + FramesFor(80, dt) - 1, {}, dt);
    EXPECT_FALSE(level->finished);
    run->Frame({}, dt);
    EXPECT_TRUE(level->finished);
    EXPECT_TRUE(level->completed);
}

TEST_P(LevelTiming, TheBossFallsToTheFanfareAndTheLevelEnds30And60Later) {
    for (const bool pressing : {true, false}) {
        Start(true);
        LevelSim& fight = *run;
        GameLevel* arena = level;
        // Five frames past the intro put the boss's death in the middle of play, with the level's
        // Duration already running.
        fight.Frames(FramesFor(10, dt) + 5, {}, dt);
        EXPECT_GT(GameLevel::Duration, 0);
        fight.Boss()->hp = 0;
        fight.Frame({}, dt);
        EXPECT_EQ(fight.record.Played(kFanfare), 1);
        EXPECT_EQ(Boss::instance, nullptr);
        // Both delays count from the frame that notices the death. The timer reaches 0 after 30
        // units, when a key may end the level, and -30 after 60, when it ends without one.
        const int end = FramesFor(pressing ? 30 : 60, dt);
        if (pressing) {
            // At 1.0 this runs 27 frames; the early tap is the 28th, the keyless frame the 29th
            // and the second tap the 30th.
            fight.Frames(end - 3, {}, dt);
            fight.Tap({SDLK_z}, dt);
            EXPECT_FALSE(arena->finished) << "jump before T+30";
            fight.Frame({}, dt);
            fight.Tap({SDLK_z}, dt);
        } else {
            fight.Frames(end - 2, {}, dt);
            EXPECT_FALSE(arena->finished);
            fight.Frame({}, dt);
            // 60 / 0.3 lands exactly on -30: single-precision steps may need one frame more.
            if (!arena->finished && dt != 1.0f) fight.Frame({}, dt);
        }
        EXPECT_TRUE(arena->finished) << (pressing ? "on a key" : "by itself");
        EXPECT_TRUE(arena->completed);
        EXPECT_EQ(GameLevel::Duration, 0);
        // Still one after the whole wait: the fanfare belongs to the moment of death and is not
        // started again while the timer runs.
        EXPECT_EQ(fight.record.Played(kFanfare), 1);
    }
}

TEST_P(LevelTiming, ADeathBesideALiveBossRestarts20UnitsLaterOrFrom10OnXOrZ) {
    Start(true);
    ThroughIntro();
    run->Frames(3, {}, dt);
    Body()->hp = 0;
    run->Frame({}, dt);
    // The frame that sees the dead body sets the full delay and takes nothing off it yet, so the
    // frames below count from here.
    EXPECT_EQ(level->endTimer, 20);
    const int byKey = FramesFor(10, dt);
    // At 1.0 these 8 frames and the tap make 9 units, too early for a key. One more frame reaches
    // 10, and the next tap restarts the level with half the delay still left.
    run->Frames(byKey - 2, {}, dt);
    run->Tap({SDLK_z}, dt);
    EXPECT_FALSE(Restarting()) << "Z before 10 units";
    run->Frame({}, dt);
    run->Tap({SDLK_x}, dt);
    EXPECT_TRUE(Restarting()) << "X from 10 units";

    Start(true);
    LevelSim& quiet = *run;
    GameLevel* alone = level;
    quiet.Frames(FramesFor(10, dt) + 3, {}, dt);
    quiet.Body<PlayerStandin>()->hp = 0;
    quiet.Frame({}, dt);
    quiet.Frames(FramesFor(20, dt) - 1, {}, dt);
    EXPECT_FALSE(alone->finished);
    quiet.Frame({}, dt);
    EXPECT_TRUE(alone->finished) << "20 units after the death";
    // Finishing alone would not tell a restart from a plain end; the single pending state is the
    // new level.
    EXPECT_EQ(quiet.rig.game.PendingCount(), 1u);
}

TEST_P(LevelTiming, WithoutABossTheDeathDelayRunsTwiceAsFast) {
    Start(false);
    ThroughIntro();
    run->Frame({}, dt);
    Body()->hp = 0;
    run->Frame({}, dt);
    // The delay of 20 that a live boss leaves in place is used up here in half the time, 20 / 2 =
    // 10 units, with no key pressed.
    const int restart = FramesFor(10, dt);
    run->Frames(restart - 1, {}, dt);
    EXPECT_FALSE(Restarting());
    run->Frame({}, dt);
    EXPECT_TRUE(Restarting()) << "10 units after the death";
    EXPECT_FALSE(level->completed);
}

TEST_P(LevelTiming, EachRestartCostsALifeAboveDifficulty0AndTheLastClosesTheNewLevel) {
    struct Case {
        int difficulty, livesBefore, livesAfter;
        bool closes;
    };
    // Difficulty 0 keeps all 3 lives, while 1 and 2 both go from 3 to 2. In the last case 1 life
    // becomes 0, and the new level closes instead of playing on.
    const Case cases[] = {{0, 3, 3, false}, {1, 3, 2, false}, {2, 3, 2, false}, {1, 1, 0, true}};
    for (const Case& c : cases) {
        SaveState::Dificulty = c.difficulty;
        GenericPlayer::Lives = c.livesBefore;
        Start(false);
        LevelSim& dying = *run;
        GameLevel* first = level;
        dying.Frames(FramesFor(10, dt) + 1, {}, dt);
        dying.Body<PlayerStandin>()->hp = 0;
        // The extra frame is the one that notices the death; the ten units follow it. The checks
        // on first must come before any further frame, which would free it.
        dying.Frames(FramesFor(10, dt) + 1, {}, dt);
        ASSERT_TRUE(first->finished) << c.difficulty << "/" << c.livesBefore;
        EXPECT_EQ(GenericPlayer::Lives, c.livesAfter) << c.difficulty << "/" << c.livesBefore;
        // Pop the dying level, push the new one, its Begin, its first update, and a pop.
        dying.Frames(5, {}, dt);
        // No state lies below the level, so closing it stops the whole loop.
        EXPECT_EQ(dying.Running(), !c.closes) << c.difficulty << "/" << c.livesBefore;
        if (!c.closes) {
            ASSERT_NE(dying.CurrentLevel(), nullptr);
            EXPECT_TRUE(dying.CurrentLevel()->restart);
        }
    }
}

TEST_P(LevelTiming, TheLevelMusicFadesBy10AUnitAndTheBossMusicStartsAtTheFirstFightFrame) {
    Start(true);
    ThroughIntro();
    run->Boss()->status = Boss::StatusIntro;
    // A volume of 127 falling by 10 a unit lasts 12.7 units. This gives 13 frames at 1.0 and 43 at
    // 0.3, and the loop stops one before: at 1.0 after 12 frames, with 127 - 120 = 7 left.
    const int silent = static_cast<int>(12.7f / dt) + 1;
    for (int k = 1; k < silent; ++k) {
        run->Frame({}, dt);
        EXPECT_NEAR(level->levelMusic->volume, 127 - 10 * k * dt, 1.0) << k;
        EXPECT_FALSE(level->musicSwitch) << k;
    }
    // A fight before the music has faded out starts nothing.
    run->Boss()->status = Boss::StatusFight;
    run->Frame({}, dt);
    EXPECT_FALSE(level->bossMusic->IsPlaying());
    run->Boss()->status = Boss::StatusIntro;
    // The fade completes only now, back in the intro status. musicSwitch then means that the level
    // music has stopped and the boss music waits for a fighting boss.
    run->Frame({}, dt);
    EXPECT_TRUE(level->musicSwitch);
    EXPECT_FALSE(level->levelMusic->IsPlaying());
    EXPECT_FALSE(level->bossMusic->IsPlaying());
    run->Boss()->status = Boss::StatusFight;
    run->Frame({}, dt);
    EXPECT_TRUE(level->bossMusic->IsPlaying());
    // Starting the boss music clears the switch, so later fight frames do not start it over.
    EXPECT_FALSE(level->musicSwitch);
}

// Bosses that show their intro status again between attacks: the fight's music runs
// on, and a death in that status still ends the level.
TEST_P(LevelTiming, TheBossMusicStartsOnceAFightWhateverTheBossDoesAfter) {
    Start(true);
    ThroughIntro();
    run->Boss()->status = Boss::StatusIntro;
    run->Frames(static_cast<int>(12.7f / dt) + 1, {}, dt);
    run->Boss()->status = Boss::StatusFight;
    run->Frame({}, dt);
    ASSERT_TRUE(level->bossMusic->IsPlaying());
    run->Boss()->status = Boss::StatusIntro;
    run->Frames(3, {}, dt);
    // Were the switch set again here, the next fight frame would restart music that is already
    // playing.
    EXPECT_FALSE(level->musicSwitch);
    EXPECT_TRUE(level->bossMusic->IsPlaying());
    run->Boss()->hp = 0;
    run->Frame({}, dt);
    EXPECT_EQ(run->record.Played(kFanfare), 1);
    EXPECT_FALSE(level->bossMusic->IsPlaying());
    // The frame after the one that finishes the level frees it: stop on that one.
    for (int i = 0; i < FramesFor(60, dt) && !level->finished; ++i) run->Frame({}, dt);
    EXPECT_TRUE(level->finished);
    EXPECT_TRUE(level->completed);
}

TEST_P(LevelTiming, PlayTimeStandsStillInTheIntroWhilePausedAndWithoutABody) {
    Start(false);
    ThroughIntro();
    EXPECT_EQ(GenericPlayer::SavedStorage[1], 0u);
    run->Frames(5, {}, dt);
    const unsigned afterPlay = GenericPlayer::SavedStorage[1];
    // Each unit of play adds about 100 to the counter: five frames give 500 at 1.0 and 150 at 0.3.
    // The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(afterPlay, 500 * dt, 1);
    run->Tap({SDLK_RETURN}, dt);
    run->Frames(3, {}, dt);
    ASSERT_TRUE(level->paused);
    EXPECT_EQ(GenericPlayer::SavedStorage[1], afterPlay) << "paused";
    run->Tap({SDLK_ESCAPE}, dt);
    ASSERT_FALSE(level->paused);
    run->Frame({}, dt);
    const unsigned resumed = GenericPlayer::SavedStorage[1];
    EXPECT_GT(resumed, afterPlay);
    // Clears just the pointer to the body, so the level runs on, unpaused, with nobody to count
    // time for.
    GameLevel::PlayerInstance = nullptr;
    run->Frames(3, {}, dt);
    EXPECT_EQ(GenericPlayer::SavedStorage[1], resumed) << "no body";
}

// A slot's counter at or near its largest value (a damaged slot) stops there: the time
// added never wraps it to nothing nor leaves its range.
TEST_P(LevelTiming, PlayTimeStopsAtTheCountersLargestValue) {
    Start(false);
    ThroughIntro();
    // The starts lie 255, 95 and 0 below the largest value. Three frames add about 300 at 1.0,
    // past it from each start, but about 90 at 0.3, which stays below it from the first.
    for (const unsigned start : {4294967040u, 4294967200u, 4294967295u}) {
        SCOPED_TRACE(start);
        GenericPlayer::SavedStorage[1] = start;
        run->Frames(3, {}, dt);
        // A counter that wrapped would come out smaller than its start.
        EXPECT_GE(GenericPlayer::SavedStorage[1], start);
    }
    // Checked after the last start alone, which is already at the limit; at 0.3 the first start
    // does not get that far in three frames.
    EXPECT_EQ(GenericPlayer::SavedStorage[1], 4294967295u);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, LevelTiming, ::testing::Values(1.0f, 0.3f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // frame time 0.3 is written without its point.
                             return info.param == 1.0f ? std::string("dt1") : std::string("dt03");
                         });

}  // namespace
