// The flamingo's fight at the end of the shipped fire level: the trigger, the rise and the
// bar, the ring every third attack, the fan's timings, the whirlwind column and the
// immunity it gives, the dazed window, its shots, the arcs at any frame and the whole
// fight to its death at a short and a long frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "support/draws.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

// The boss cell of the fire level's arena; the floor's top; the walls' inner faces.
constexpr char kLevelFile[] = "tolvanu:2.xml";
constexpr float kHomeX = 6400;
constexpr float kHomeY = 256;
constexpr float kFloorY = 288;
constexpr float kLeftWall = 6080;
constexpr float kRightWall = 6560;

FlamingFlamingo* Bird(const LevelSim& sim) {
    auto birds = sim.Live<FlamingFlamingo>();
    return birds.empty() ? nullptr : birds.front();
}

FlamingFlamingo* StartBird(LevelSim& sim) {
    sim.shielded = true;
    sim.Start();
    return Bird(sim);
}

void DogAt(LevelSim& sim, float x) {
    Player* body = sim.Body();
    body->box.x = x;
    body->box.y = kFloorY - body->box.h;
    body->vy = 0;
}

// Walked into the trigger and run until the bar is full.
bool ToFight(LevelSim& sim, float dt) {
    DogAt(sim, kHomeX - 60);
    return sim.RunUntil([&sim] { return Bird(sim)->status == Boss::StatusFight; }, dt, 80);
}

// The chooser's next pick made the only one it may take (0 fan, 1 dash, 2 whirlwinds).
void Force(PlainRand& chooser, int pick) {
    for (int i = 0; i < chooser.n; ++i) chooser.counts[i] = i == pick ? 0 : 1;
    chooser.last = -1;
}

// Runs until the bird starts an attack of that kind (the dog kept at x); false if it never does.
bool UntilAttack(LevelSim& sim, int kind, float dt, float dogX = kHomeX - 100, float limit = 400) {
    FlamingFlamingo* bird = Bird(sim);
    return sim.RunUntil(
        [&] {
            DogAt(sim, dogX);
            return bird->actionState == FlamingFlamingo::Attacking && bird->attackKind == kind;
        },
        dt, limit);
}

TEST(FlamingoFight, WakesWhenTheDogTouchesTheTriggerLeftOfIt) {
    struct Case {
        float right, top;
        bool wakes;
    };
    // The trigger is (6272, 256, 128, 16); edges touching count.
    for (const Case& c : {Case{6300, 272, true}, Case{6272, 272, true}, Case{6271.9f, 272, false},
                          Case{6300, 272.1f, false}, Case{6400, 250, true}, Case{6300, 230, false}}) {
        SCOPED_TRACE(testing::Message() << c.right << ", " << c.top);
        LevelSim d{kLevelFile};
        FlamingFlamingo* bird = StartBird(d);
        ASSERT_NE(bird, nullptr);
        EXPECT_EQ(bird->box.x, kHomeX);
        EXPECT_EQ(bird->box.y, kHomeY);
        Player* body = d.Body();
        body->box.x = c.right - body->box.w;
        body->box.y = c.top;
        bird->Update(0.05f);
        EXPECT_EQ(bird->actionState == FlamingFlamingo::Rising, c.wakes);
        EXPECT_EQ(bird->status == Boss::StatusIntro, c.wakes);
        EXPECT_EQ(body->inputLocked, c.wakes);
    }
}

// It rises to exactly 36 above its cell at any frame, then fills its bar in 19 steps with the
// dog held; hits before the bar is full do nothing.
TEST(FlamingoFight, RisesThirtySixAndFillsItsBar) {
    for (float dt : {0.05f, 1.2f}) {
        SCOPED_TRACE(dt);
        LevelSim d{kLevelFile};
        FlamingFlamingo* bird = StartBird(d);
        DogAt(d, kHomeX - 60);
        ASSERT_TRUE(d.RunUntil([&] { return bird->actionState == FlamingFlamingo::FillingHealth; }, dt, 20));
        EXPECT_FLOAT_EQ(bird->bobBaseY, kHomeY - 36) << "the bob starts from there";
        ASSERT_TRUE(d.RunUntil(
            [&] {
                if (bird->hp < 20) {
                    EXPECT_TRUE(d.Body()->inputLocked) << "at hp " << bird->hp;
                    const int before = bird->hp;
                    bird->NotifyDamage(d.Body(), 3);
                    EXPECT_EQ(bird->hp, before);
                }
                return bird->status == Boss::StatusFight;
            },
            dt, 60));
        EXPECT_EQ(bird->hp, 20);
        EXPECT_FALSE(d.Body()->inputLocked);
        EXPECT_EQ(d.record.Played("tolvanu:bosshp.wav"), 19);
        EXPECT_EQ(bird->actionState, FlamingFlamingo::Idle);
    }
}

// Chosen, chosen, ring, again and again; a chosen kind never follows the one chosen before it.
TEST(FlamingoFight, TheThirdAttackIsAlwaysTheRing) {
    for (unsigned seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        testkit::SeededDraws draws(seed);
        LevelSim d{kLevelFile};
        FlamingFlamingo* bird = StartBird(d);
        ASSERT_TRUE(ToFight(d, 0.25f));
        std::vector<int> kinds;
        int before = bird->actionState;
        for (float t = 0; t < 6000 && kinds.size() < 9; t += 0.25f) {
            DogAt(d, kHomeX - 100);
            d.Frame({}, 0.25f);
            if (before != FlamingFlamingo::Roaming && bird->actionState == FlamingFlamingo::Roaming)
                kinds.push_back(bird->attackKind);
            before = bird->actionState;
        }
        ASSERT_EQ(kinds.size(), 9u) << "held in " << bird->actionState << " kind " << bird->attackKind;
        std::vector<int> chosen;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (i % 3 == 2) {
                EXPECT_EQ(kinds[i], FlamingFlamingo::Ring) << i;
            } else {
                EXPECT_GE(kinds[i], FlamingFlamingo::Fan) << i;
                EXPECT_LE(kinds[i], FlamingFlamingo::Whirlwinds) << i;
                chosen.push_back(kinds[i]);
            }
        }
        for (size_t i = 1; i < chosen.size(); ++i) EXPECT_NE(chosen[i], chosen[i - 1]) << i;
    }
}

// Five balls in the update in which row 5 reaches frame 3, shown a unit apart and launched
// six apart, the first 15.6 after they came.
TEST(FlamingoFight, TheFanShowsFiveBallsAUnitApartAndShootsThem) {
    LevelSim d{kLevelFile};
    FlamingFlamingo* bird = StartBird(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    Force(bird->attackChooser, 0);
    ASSERT_TRUE(UntilAttack(d, FlamingFlamingo::Fan, 0.1f));
    const float began = d.time;
    ASSERT_TRUE(d.RunUntil([&] { return !d.Live<FlamingoBall>().empty(); }, 0.1f, 10));
    EXPECT_EQ(bird->anim.row, 5);
    EXPECT_EQ(bird->anim.frame, 3);
    EXPECT_NEAR(d.time - began, 5.4, 0.15);
    auto balls = d.Live<FlamingoBall>();
    ASSERT_EQ(balls.size(), 5u);
    std::vector<float> shown(5, -1), launched(5, -1);
    const float spawned = d.time;
    for (float t = 0; t < 40; t += 0.1f) {
        DogAt(d, kHomeX - 100);
        d.Frame({}, 0.1f);
        EXPECT_LE(d.Live<FlamingoBall>().size(), 5u) << "never twice";
        for (size_t i = 0; i < balls.size(); ++i) {
            if (shown[i] < 0 && balls[i]->startDelay <= 0) shown[i] = d.time - spawned;
            if (launched[i] < 0 && (balls[i]->velocity.x != 0 || balls[i]->velocity.y != 0))
                launched[i] = d.time - spawned;
        }
    }
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i], static_cast<float>(i), 0.15);
        EXPECT_NEAR(launched[i], 15.6 + 6 * i, 0.25);
    }
    EXPECT_EQ(d.record.Played("tolvanu:fogo.wav"), 5);
}

// Five whirlwinds at the bird's x from its y - 64 to + 64, two with the sound; the bird
// is immune until the middle one is gone, then idles.
TEST(FlamingoFight, TheWhirlwindColumnShieldsItUntilTheMiddleOneDies) {
    LevelSim d{kLevelFile};
    FlamingFlamingo* bird = StartBird(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    Force(bird->attackChooser, 2);
    ASSERT_TRUE(UntilAttack(d, FlamingFlamingo::Whirlwinds, 0.1f, kHomeX - 150));
    ASSERT_TRUE(d.RunUntil(
        [&] {
            DogAt(d, kHomeX - 150);
            return bird->anim.row == 10;
        },
        0.1f, 60));
    const float centre = bird->box.x + bird->box.w / 2;
    EXPECT_NEAR(centre, kHomeX - 150 + d.Body()->box.w / 2, 3.0);
    auto winds = d.Live<FlamingoHuricane>();
    ASSERT_EQ(winds.size(), 5u);
    std::vector<float> ys;
    for (FlamingoHuricane* w : winds) ys.push_back(w->box.y - winds.back()->box.y);
    EXPECT_EQ(ys, (std::vector<float>{-32, 32, -64, 64, 0}));
    EXPECT_EQ(bird->lastWhirlwind, winds.back());
    for (FlamingoHuricane* w : winds) EXPECT_EQ(w->hasPerspective(), 999);
    const int hp = bird->hp;
    bird->NotifyDamage(d.Body(), 2);
    EXPECT_EQ(bird->hp, hp);
    EXPECT_EQ(d.record.Played("tolvanu:invulnerability.wav"), 1);
    const float cast = d.time;
    ASSERT_TRUE(d.RunUntil([&] { return bird->actionState != FlamingFlamingo::Attacking; }, 0.1f, 30));
    EXPECT_TRUE(winds.back()->IsDead());
    EXPECT_NEAR(d.time - cast, 17.6, 0.25);
    EXPECT_EQ(d.record.Played("tolvanu:vish fogo.wav"), 2);
    bird->NotifyDamage(d.Body(), 2);
    EXPECT_EQ(bird->hp, hp - 2);
}

// A whirlwind hurts for 8 only while it spins, 17.6 in all.
TEST(FlamingoFight, AWhirlwindBurnsOnlyWhileItSpins) {
    LevelSim d{kLevelFile};
    FlamingFlamingo* bird = StartBird(d);
    ASSERT_TRUE(ToFight(d, 0.1f));
    d.shielded = false;
    GameObject* wind = d.Pools().AddInstance(FlamingoHuricane(6200, 256, bird, false));
    ASSERT_NE(wind, nullptr);
    auto* w = static_cast<FlamingoHuricane*>(wind);
    std::vector<int> hurtRows;
    float life = 0;
    while (!w->IsDead() && life < 30) {
        Player* body = d.Body();
        ASSERT_NE(body, nullptr);
        body->box.x = 6205;
        body->box.y = 272;
        body->invulnTimer = 0;
        body->hp = 100;
        const int before = body->hp;
        const int row = w->anim.row;
        w->Update(0.1f);
        life += 0.1f;
        if (body->hp < before) hurtRows.push_back(row);
    }
    EXPECT_NEAR(life, 17.6, 0.15);
    ASSERT_FALSE(hurtRows.empty());
    for (int row : hurtRows) EXPECT_EQ(row, 1);
}

// Through the ring attack: the balls circle until the leap reaches the middle; then the
// bird lands and stays open to the finisher for 31.4, and climbs back to its hover.
TEST(FlamingoFight, TheRingEndsInADazedWindowOf31Point4) {
    for (float dt : {0.05f, 0.4f}) {
        SCOPED_TRACE(dt);
        LevelSim d{kLevelFile};
        FlamingFlamingo* bird = StartBird(d);
        ASSERT_TRUE(ToFight(d, dt));
        bird->attackCount = 2;
        ASSERT_TRUE(UntilAttack(d, FlamingFlamingo::Ring, dt, kHomeX - 150, 600));
        ASSERT_TRUE(d.RunUntil([&] { return !d.Live<FlamingoBall>().empty(); }, dt, 60));
        EXPECT_NEAR(bird->box.x, kHomeX, 3 + 15 * dt) << "the arrival frame still moves";
        bool released = false;
        ASSERT_TRUE(d.RunUntil(
            [&] {
                DogAt(d, kHomeX - 150);
                for (FlamingoBall* b : d.Live<FlamingoBall>())
                    if (!b->orbiting && b->startDelay <= 0) released = true;
                EXPECT_FALSE(bird->comboable && !released);
                return bird->comboable;
            },
            dt, 300))
            << "kind " << bird->attackKind << " row " << bird->anim.row;
        EXPECT_TRUE(released);
        EXPECT_EQ(d.record.Played("tolvanu:yay4.wav"), 1);
        EXPECT_LE(bird->box.y + bird->box.h, kFloorY);
        EXPECT_GT(bird->box.y + bird->box.h, kFloorY - 8);
        const float landed = d.time;
        ASSERT_TRUE(d.RunUntil([&] { return !bird->comboable; }, dt, 60));
        // Each of the eight cell changes may come up to a frame late.
        EXPECT_NEAR(d.time - landed, 31.4, 8 * dt + 0.01);
        ASSERT_TRUE(d.RunUntil([&] { return bird->actionState == FlamingFlamingo::Idle; }, dt, 60));
        EXPECT_NEAR(bird->box.y, kHomeY - 36, 4.01) << "at its hover height, bobbing again";
    }
}

// The arc back to the middle lands there at any frame, and an arc of no width ends at once.
TEST(FlamingoFight, TheArcReachesTheMiddleAtAnyFrameAndNeverDividesByZero) {
    struct Case {
        float startX, dt;
    };
    for (const Case& c : {Case{kLeftWall + 2, 0.05f}, Case{kLeftWall + 2, 1.2f}, Case{kRightWall - 20, 1.2f},
                          Case{kHomeX, 1.2f}, Case{kHomeX + 0.5f, 0.05f}}) {
        SCOPED_TRACE(testing::Message() << c.startX << " at " << c.dt);
        LevelSim d{kLevelFile};
        FlamingFlamingo* bird = StartBird(d);
        ASSERT_TRUE(ToFight(d, 0.25f));
        bird->actionState = FlamingFlamingo::Attacking;
        bird->attackKind = FlamingFlamingo::WallRun;
        bird->anim.row = 1;
        bird->anim.frameCount = 4;
        bird->bobbing = false;
        bird->box.x = c.startX;
        bird->box.y = kFloorY - bird->box.h - 1;
        bird->jumpStart = {bird->box.x, bird->box.y};
        bird->directionFlag = c.startX > kHomeX;
        ASSERT_TRUE(d.RunUntil([&] { return bird->attackKind == FlamingFlamingo::Leap; }, c.dt, 150));
        EXPECT_TRUE(std::isfinite(bird->box.x) && std::isfinite(bird->box.y));
        // Within the window of 3 (truncated), and the frame's own step after it.
        EXPECT_NEAR(bird->box.x, kHomeX, 4 + 4 * c.dt);
        EXPECT_GE(bird->box.y, kFloorY - bird->box.h - 1 - 37 - 0.01f);
    }
}

TEST(FlamingoFight, AFatalHitLeavesTwoHalvesAndEndsItsShots) {
    LevelSim d{kLevelFile};
    FlamingFlamingo* bird = StartBird(d);
    ASSERT_TRUE(ToFight(d, 0.25f));
    ASSERT_NE(d.Pools().AddInstance(FlamingoBall(6300, 200, 0, bird, true)), nullptr);
    ASSERT_NE(d.Pools().AddInstance(FlamingoHuricane(6200, 200, bird, false)), nullptr);
    bird->NotifyDamage(d.Body(), 9999);
    EXPECT_EQ(bird->hp, 20);
    const float x = bird->box.x, y = bird->box.y;
    bird->NotifyDamage(d.Body(), 20);
    EXPECT_TRUE(bird->IsDead());
    auto halves = d.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    for (HalfDead* h : halves) {
        EXPECT_FLOAT_EQ(h->box.x, x - 6);
        EXPECT_FLOAT_EQ(h->box.y, y - 2);
    }
    d.Frame({}, 0.1f);
    EXPECT_TRUE(d.Live<FlamingoBall>().empty());
    EXPECT_TRUE(d.Live<FlamingoHuricane>().empty());
}

// The whole fight to its death, the dog hitting it whenever it can be hit; the fanfare ends
// the level. It never leaves its arena.
class FlamingoBout : public ::testing::TestWithParam<float> {};

TEST_P(FlamingoBout, FightsToItsDeath) {
    const float dt = GetParam();
    testkit::SeededDraws draws(5);
    LevelSim d{kLevelFile};
    FlamingFlamingo* bird = StartBird(d);
    ASSERT_TRUE(ToFight(d, dt));
    GameLevel* level = d.Level();
    std::set<int> kinds;
    float spent = 0, sinceHit = 0;
    while (!level->completed && spent < 8000) {
        DogAt(d, kHomeX - 150);
        if (bird->hp > 0 && sinceHit >= 25 && bird->status == Boss::StatusFight && !bird->Shielded()) {
            bird->NotifyDamage(d.Body(), 1);
            sinceHit = 0;
        }
        d.Frame({}, dt);
        spent += dt;
        sinceHit += dt;
        if (bird->hp > 0) {
            kinds.insert(bird->attackKind);
            EXPECT_GE(bird->box.x, kLeftWall - 20) << "at " << spent;
            EXPECT_LE(bird->box.x + bird->box.w, kRightWall + 20) << "at " << spent;
            EXPECT_LE(bird->box.y + bird->box.h, kFloorY + 0.5f)
                << "at " << spent << " kind " << bird->attackKind << " row " << bird->anim.row << " x " << bird->box.x
                << " start " << bird->jumpStart.x << ", " << bird->jumpStart.y;
            EXPECT_TRUE(std::isfinite(bird->box.y));
            if (::testing::Test::HasFailure()) return;
        }
    }
    ASSERT_TRUE(level->completed) << "hp " << bird->hp << " state " << bird->actionState << " kind "
                                  << bird->attackKind << " row " << bird->anim.row;
    EXPECT_TRUE(bird->IsDead());
    for (int kind = FlamingFlamingo::Fan; kind <= FlamingFlamingo::ClimbBack; ++kind)
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_EQ(d.record.Started("tolvanu:bossfight.ogg"), 1);
    EXPECT_EQ(d.record.Played("tolvanu:fanfarra.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, FlamingoBout, ::testing::Values(0.05f, 1.2f),
                         [](const auto& info) { return info.param < 1 ? "Short" : "Long"; });

}  // namespace
