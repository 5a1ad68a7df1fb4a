// The jet-pack boss's fight on the fixture: the wait and the arena lock, the entrance
// and the health fill, the attack cycle read from the boss trace at short and long
// frames, the stations every flight ends on, damage, the crash and the combo hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/blocks/collisionblock.h"
#include "game/bosses/blastarena.h"
#include "game/bosses/lazor.h"
#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "support/draws.h"

namespace {

using blasttest::Boss;
using blasttest::ToFight;
using testkit::Arena;

TEST(BlastRara, WaitsDrawnHighAboveItsCellUntilTheDogReachesTheTriggerLine) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(Boss::instance, boss);
    EXPECT_EQ(boss->box, (GenericRect<float>{blasttest::kHomeX, blasttest::kHomeY, 22, 28}));
    EXPECT_EQ(boss->home, (GenericPoint<float>{blasttest::kHomeX, blasttest::kHomeY}));
    EXPECT_EQ(boss->facing, 1);
    EXPECT_EQ(boss->hp, 1);
    EXPECT_FLOAT_EQ(boss->descentOffset, -128);
    EXPECT_EQ(Types::NameOf<BlastRara>(), "9BlastRara");
    blasttest::DogAt(arena, blasttest::kTrigger - 0.5f);
    arena.sim.Frames(20, {}, 0.25f);
    EXPECT_EQ(boss->actionState, BlastRara::Waiting);
    EXPECT_EQ(boss->status, Boss::StatusWaiting);
    EXPECT_TRUE(arena.sim.Live<CollisionBlock>().size() == 60) << "only the floor";
    blasttest::DogAt(arena, blasttest::kTrigger);
    arena.sim.Frame({}, 0.25f);
    EXPECT_EQ(boss->actionState, BlastRara::Descending);
    EXPECT_EQ(boss->status, Boss::StatusIntro);
    EXPECT_TRUE(arena.Body()->inputLocked);
    EXPECT_EQ(arena.Body()->facing, 0);
}

// Fifteen blocks at fixed world rows 128 to 352, 176 left of the trigger line; six
// camera blockers a row, in the order given.
TEST(BlastRara, WallsTheArenaOffBehindTheDog) {
    Arena arena(blasttest::Plan());
    const size_t blockersBefore = arena.sim.Level()->cameraBlockers.size();
    blasttest::DogAt(arena, blasttest::kTrigger + 10);
    arena.sim.Frame({}, 0.1f);
    std::vector<float> wallRows;
    for (CollisionBlock* block : arena.sim.Live<CollisionBlock>())
        if (block->box.x == blasttest::kWallX) wallRows.push_back(block->box.y);
    std::vector<float> expected;
    for (int y = 128; y <= 352; y += 16) expected.push_back(static_cast<float>(y));
    EXPECT_EQ(wallRows.size(), 15u + 0u);
    EXPECT_EQ(wallRows, expected);
    const std::vector<GenericPoint<float>>& blockers = arena.sim.Level()->cameraBlockers;
    ASSERT_EQ(blockers.size() - blockersBefore, 90u);
    const int offsets[6] = {96, 112, 128, 144, 160, 176};
    for (size_t i = 0; i < 90; ++i) {
        const GenericPoint<float> expectedPoint{static_cast<float>(blasttest::kTrigger - offsets[i % 6]),
                                                static_cast<float>(128 + 16 * (i / 6))};
        EXPECT_EQ(blockers[blockersBefore + i], expectedPoint) << i;
    }
}

// The entrance lasts 16 units (long enough for the level's 12.7-unit fade); the bar
// fills in 19 steps of 1.4, the first in the frame the entrance ends; the dog is free
// in the frame of the twentieth point, and the first decision comes a unit later.
TEST(BlastRara, GlidesDownFillsItsBarAndFreesTheDog) {
    for (float dt : {0.1f, 1.2f}) {
        SCOPED_TRACE(dt);
        Arena arena(blasttest::Plan());
        BlastRara* boss = Boss(arena);
        arena.sim.shielded = true;
        blasttest::DogAt(arena, blasttest::kTrigger);
        arena.sim.Frame({}, dt);
        arena.sim.record.Clear();
        float descent = 0;
        while (boss->actionState == BlastRara::Descending) {
            arena.sim.Frame({}, dt);
            descent += dt;
        }
        EXPECT_NEAR(descent, 16, dt + 1e-3f);
        EXPECT_EQ(boss->actionState, BlastRara::FillingHealth);
        EXPECT_EQ(boss->descentOffset, 0);
        std::vector<int> bar;
        float fill = 0;
        while (boss->actionState == BlastRara::FillingHealth && fill < 60) {
            EXPECT_TRUE(arena.Body()->inputLocked);
            arena.sim.Frame({}, dt);
            fill += dt;
            bar.push_back(boss->hp);
        }
        EXPECT_EQ(boss->actionState, BlastRara::Idle);
        EXPECT_EQ(boss->hp, 20);
        EXPECT_EQ(boss->status, Boss::StatusFight);
        EXPECT_FALSE(arena.Body()->inputLocked);
        EXPECT_NEAR(fill, 18 * 1.4f, dt + 1e-3f) << "19 steps, the first at once";
        EXPECT_EQ(arena.sim.record.Played("tolvanu:bosshp.wav"), 19);
        EXPECT_EQ(bar.front(), 2) << "the first step in the first frame";
        float idle = 0;
        while (boss->actionState == BlastRara::Idle) {
            arena.sim.Frame({}, dt);
            idle += dt;
        }
        EXPECT_NEAR(idle, 1.0f, dt + 1e-3f);
    }
}

// What ended each cycle step, read off the trace: a record's state is the one the boss
// left. A ground attack ends in its own state (25 missiles, 31 volleys, 37 laser),
// a flight in the landing (44) after its take-off (39, 42) and its pass (45-46, 47-48,
// 49-50), the forced sequence in the return home.
struct Cycle {
    std::vector<std::string> steps;
    std::vector<float> landings;  // x after each flight's landing
    std::vector<float> homecomings;
    std::string fault;
};

bool Take(const std::vector<BossState>& trace, size_t& i, const std::vector<int>& states) {
    for (int state : states) {
        if (i >= trace.size() || trace[i].state != state) return false;
        ++i;
    }
    return true;
}

Cycle ReadCycle(const std::vector<BossState>& trace) {
    Cycle cycle;
    size_t i = 0;
    if (!Take(trace, i, {BlastRara::FillingHealth})) {
        cycle.fault = "no fill";
        return cycle;
    }
    while (i < trace.size()) {
        const size_t at = i;
        const int s = trace[i].state;
        if (s == BlastRara::MissileLaunch) {
            ++i;
            cycle.steps.push_back("missiles");
        } else if (Take(trace, i, {29, 30, 31})) {
            cycle.steps.push_back("volleys");
        } else if (Take(trace, i = at, {34, 35, 37})) {
            cycle.steps.push_back("laser");
        } else if (Take(trace, i = at, {39, 42})) {
            const size_t pass = i;
            if (Take(trace, i, {45, 46, 44}))
                cycle.steps.push_back("bombs");
            else if (Take(trace, i = pass, {47, 48, 44}))
                cycle.steps.push_back("dash");
            else if (Take(trace, i = pass, {49, 50, 44}))
                cycle.steps.push_back("missile run");
            else if (Take(trace, i = pass, {51, 52, 53, 54, 55, 56, 58, 57, 60, 61, 62})) {
                cycle.steps.push_back("forced");
                if (i < trace.size()) cycle.homecomings.push_back(trace[i].pos.x);
                continue;
            } else if (Take(trace, i = pass, {51, 52, 53, 54, 55, 56, 58, 57}) && i == trace.size()) {
                cycle.steps.push_back("forced, crashed");
                return cycle;
            } else {
                cycle.fault = "a flight went astray at record " + std::to_string(pass);
                return cycle;
            }
            // The landing's Reset record is the next one's place: the landing ends the step.
            if (i < trace.size()) cycle.landings.push_back(trace[i].pos.x);
        } else {
            cycle.fault = "unknown record " + std::to_string(s) + " at " + std::to_string(at);
            return cycle;
        }
    }
    return cycle;
}

bool Ground(const std::string& step) { return step == "missiles" || step == "volleys" || step == "laser"; }
bool Air(const std::string& step) { return step == "bombs" || step == "dash" || step == "missile run"; }

struct FightCase {
    float dt;
    unsigned seed;
};

class BlastFight : public ::testing::TestWithParam<FightCase> {};

// Intro, the cycle of ground, air, ground, air, forced twice, with every flight landing
// on the other station and the forced one ending at home; the second crash is where
// the dog beats it: three remains, the level's fanfare.
TEST_P(BlastFight, RunsItsCycleTwiceAndFallsInItsCrash) {
    const FightCase& c = GetParam();
    testkit::SeededDraws draws(c.seed);
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    BossDebugger::g_bossdbg.Begin();
    ASSERT_TRUE(ToFight(arena, c.dt));
    int crashes = 0;
    bool wasCrashed = false;
    const bool beaten = arena.sim.RunUntil(
        [&] {
            const bool crashed = boss->actionState == BlastRara::Crashed;
            if (crashed && !wasCrashed) ++crashes;
            wasCrashed = crashed;
            if (crashes == 2 && crashed) boss->NotifyDamage(arena.Body(), 6);
            // The boss never leaves the room, nor the air above it.
            EXPECT_GT(boss->box.x, 300);
            EXPECT_LT(boss->box.x, 820);
            EXPECT_GT(boss->box.y, 250);
            EXPECT_LE(boss->box.y, blasttest::kHomeY);
            return boss->IsDead();
        },
        c.dt, 3000);
    ASSERT_TRUE(beaten) << "state " << boss->actionState << " at " << boss->box.x << ", " << boss->box.y;
    const Cycle cycle = ReadCycle(BossDebugger::g_bossdbg.states);
    ASSERT_EQ(cycle.fault, "") << testing::PrintToString(blasttest::TracedStates());
    ASSERT_EQ(cycle.steps.size(), 10u);
    for (size_t i : {0u, 2u, 5u, 7u}) EXPECT_TRUE(Ground(cycle.steps[i])) << i << " " << cycle.steps[i];
    for (size_t i : {1u, 3u, 6u, 8u}) EXPECT_TRUE(Air(cycle.steps[i])) << i << " " << cycle.steps[i];
    EXPECT_EQ(cycle.steps[4], "forced");
    EXPECT_EQ(cycle.steps[9], "forced, crashed");
    // Each chooser's round uses its three values once.
    EXPECT_NE(cycle.steps[0], cycle.steps[2]);
    EXPECT_NE(cycle.steps[1], cycle.steps[3]);
    EXPECT_EQ(cycle.landings,
              (std::vector<float>{blasttest::kHomeX - 176, blasttest::kHomeX, blasttest::kHomeX - 176,
                                  blasttest::kHomeX}));
    EXPECT_EQ(cycle.homecomings, (std::vector<float>{blasttest::kHomeX}));
    EXPECT_EQ(arena.sim.Live<HalfDead>().size(), 3u);
    arena.sim.Frames(3, {}, c.dt);
    EXPECT_EQ(Boss::instance, nullptr);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:fanfarra.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BlastFight,
                         ::testing::Values(FightCase{0.05f, 3}, FightCase{1.2f, 3}, FightCase{0.25f, 11},
                                           FightCase{1.2f, 29}),
                         [](const auto& info) {
                             return "Dt" + std::to_string(static_cast<int>(info.param.dt * 100)) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// The fifth decision asks neither chooser.
TEST(BlastRara, TheForcedSequenceLeavesTheChoosersAlone) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    ASSERT_TRUE(ToFight(arena, 0.5f));
    boss->attackCount = 4;
    const std::map<int, int> ground = boss->groundChooser.counts;
    const std::map<int, int> air = boss->airChooser.counts;
    arena.sim.RunUntil([boss] { return boss->actionState != BlastRara::Idle; }, 0.5f, 10);
    EXPECT_EQ(boss->actionState, BlastRara::WarmUpStart);
    EXPECT_EQ(boss->plannedAttack, BlastRara::ForcedDashStart);
    EXPECT_EQ(boss->attackCount, 0);
    EXPECT_EQ(boss->groundChooser.counts, ground);
    EXPECT_EQ(boss->airChooser.counts, air);
}

struct HitCase {
    int state;
    bool immune;
};

class BlastHits : public ::testing::TestWithParam<HitCase> {};

// Immune in the passes and the rush back, with "tolvanu:invulnerability.wav"; hurt
// everywhere else, the intro included.
TEST_P(BlastHits, HurtOutsideTheFlightsAndTheRushBack) {
    const HitCase& c = GetParam();
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    blasttest::DogAt(arena, blasttest::kTrigger);
    arena.sim.Frame({}, 0.1f);
    boss->hp = 10;
    boss->actionState = c.state;
    arena.sim.record.Clear();
    boss->NotifyDamage(arena.Body(), 3);
    EXPECT_EQ(boss->hp, c.immune ? 10 : 7);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:invulnerability.wav"), c.immune ? 1 : 0);
    boss->NotifyDamage(arena.Body(), kCounterHit);
    EXPECT_EQ(boss->hp, c.immune ? 10 : 7) << "the counter-hit is ignored";
}

INSTANTIATE_TEST_SUITE_P(States, BlastHits,
                         ::testing::Values(HitCase{46, true}, HitCase{47, true}, HitCase{48, true}, HitCase{50, true},
                                           HitCase{51, true}, HitCase{52, true}, HitCase{53, true}, HitCase{57, true},
                                           HitCase{1, false}, HitCase{3, false}, HitCase{42, false},
                                           HitCase{43, false}, HitCase{44, false}, HitCase{45, false},
                                           HitCase{58, false}, HitCase{60, false}),
                         [](const auto& info) { return "State" + std::to_string(info.param.state); });

// Three exploding big pieces of row 4, once; a corpse takes nothing more.
TEST(BlastRara, LeavesItsRemainsOnceWhenBeaten) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    blasttest::DogAt(arena, blasttest::kTrigger);
    arena.sim.Frame({}, 0.1f);
    boss->hp = 2;
    boss->NotifyDamage(arena.Body(), kCounterHit);
    EXPECT_EQ(boss->hp, 2);
    boss->NotifyDamage(arena.Body(), 5);
    EXPECT_TRUE(boss->IsDead());
    std::vector<HalfDead*> pieces = arena.sim.Live<HalfDead>();
    ASSERT_EQ(pieces.size(), 3u);
    const int columns[3] = {2, 1, 0};
    const int offsets[3] = {16, 0, -190};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i]->row, 4);
        EXPECT_EQ(pieces[i]->column, columns[i]);
        EXPECT_TRUE(pieces[i]->big);
        EXPECT_TRUE(pieces[i]->exploding);
        EXPECT_EQ(pieces[i]->burstOffsetX, offsets[i]);
    }
    boss->NotifyDamage(arena.Body(), 5);
    EXPECT_EQ(arena.sim.Live<HalfDead>().size(), 3u);
}

// With no body in the level the boss stands still, its animation too.
TEST(BlastRara, FreezesWithoutABody) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    ASSERT_TRUE(ToFight(arena, 0.5f));
    GenericPlayer* body = GameLevel::PlayerInstance;
    GameLevel::PlayerInstance = nullptr;
    const BlastRara before = *boss;
    for (int i = 0; i < 20; ++i) boss->Update(0.5f);
    GameLevel::PlayerInstance = body;
    EXPECT_EQ(boss->actionState, before.actionState);
    EXPECT_EQ(boss->frameClock, before.frameClock);
    EXPECT_EQ(boss->stateTimer, before.stateTimer);
    EXPECT_EQ(boss->box, before.box);
}

// Runs the boss from the rush back until it crashes, facing right from x.
void CrashAt(Arena& arena, BlastRara* boss, float x) {
    boss->box.x = x;
    boss->facing = 0;
    boss->startX = static_cast<int>(x);
    boss->actionState = BlastRara::RushBack;
    arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::Crashed; }, 0.25f, 60);
}

// The rush back slows from 19 and crashes after 176: the box narrows from the left,
// open to the finisher for 20 units, then it recovers and runs home.
TEST(BlastRara, CrashesAfterTheRushBackAndRunsHome) {
    for (float dt : {0.05f, 0.3f, 1.2f}) {
        SCOPED_TRACE(dt);
        Arena arena(blasttest::Plan());
        BlastRara* boss = Boss(arena);
        ASSERT_TRUE(ToFight(arena, 0.5f));
        boss->box.x = 400;
        boss->facing = 0;
        boss->startX = 400;
        boss->actionState = BlastRara::RushBack;
        boss->effectSprite = 4;
        arena.sim.Frame({}, dt);
        EXPECT_NEAR(boss->box.x, 400 + 19 * dt, 1e-3f);
        EXPECT_EQ(boss->effectSprite, 4) << "a rightward rush keeps its flame at first";
        ASSERT_TRUE(arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::Crashed; }, dt, 60));
        const float crashX = boss->box.x;
        EXPECT_GE(crashX - 8 - 400, 176);
        EXPECT_LT(crashX - 8 - 400, 176 + 19 * dt);
        EXPECT_TRUE(boss->comboable);
        EXPECT_EQ(boss->box.w, 14);
        EXPECT_EQ(boss->drawOffsetX, -8);
        EXPECT_EQ(boss->effectSprite, 0);
        float crashed = 0;
        while (boss->actionState == BlastRara::Crashed) {
            arena.sim.Frame({}, dt);
            crashed += dt;
        }
        EXPECT_NEAR(crashed, 20, dt + 1e-3f);
        EXPECT_EQ(boss->box.x, crashX - 8);
        EXPECT_EQ(boss->box.w, 22);
        EXPECT_FALSE(boss->comboable);
        ASSERT_TRUE(arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::Idle; }, dt, 60));
        EXPECT_EQ(boss->box.x, blasttest::kHomeX) << "arrived, at any frame time";
        EXPECT_EQ(boss->facing, 1);
    }
}

// The finisher's carry undoes the crash shape once; the crash's end does not again.
TEST(BlastRara, TheFinishersCarryRestoresTheBoxExactlyOnce) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    ASSERT_TRUE(ToFight(arena, 0.5f));
    CrashAt(arena, boss, 400);
    ASSERT_EQ(boss->actionState, BlastRara::Crashed);
    const float crashX = boss->box.x;
    const float y = boss->box.y;
    GenericPlayer::Combo = 3;
    GenericPlayer::CStatus.target = boss;
    GenericPlayer::CStatus.carrySpeed = -2;
    for (int i = 0; i < 4; ++i) boss->Update(0.5f);
    EXPECT_EQ(boss->box.x, crashX - 8);
    EXPECT_EQ(boss->box.w, 22);
    EXPECT_FLOAT_EQ(boss->box.y, y - 4);
    EXPECT_FALSE(boss->comboable);
    EXPECT_EQ(boss->animRow, 11);
    EXPECT_EQ(boss->actionState, BlastRara::Crashed) << "held";
    GenericPlayer::CStatus.carrySpeed = 0;
    GenericPlayer::Combo = 8;
    boss->Update(0.5f);
    EXPECT_EQ(boss->animRow, 13);
    EXPECT_FLOAT_EQ(boss->stateTimer, 5.0f);
    GenericPlayer::Combo = 0;
    GenericPlayer::CStatus.target = nullptr;
    for (int i = 0; i < 40 && boss->actionState == BlastRara::Crashed; ++i) boss->Update(0.5f);
    EXPECT_EQ(boss->actionState, BlastRara::Recovering);
    EXPECT_EQ(boss->box.x, crashX - 8) << "not moved a second time";
}

// During the player's refill (Combo 9) the boss holds in row 13 with its timer at 5.
TEST(BlastRara, HoldsWhileThePlayerRefills) {
    Arena arena(blasttest::Plan());
    BlastRara* boss = Boss(arena);
    ASSERT_TRUE(ToFight(arena, 0.5f));
    const int state = boss->actionState;
    GenericPlayer::Combo = 9;
    for (int i = 0; i < 5; ++i) {
        boss->Update(0.5f);
        EXPECT_EQ(boss->animRow, 13);
        EXPECT_FLOAT_EQ(boss->stateTimer, 5.0f);
    }
    GenericPlayer::Combo = 0;
    EXPECT_EQ(boss->actionState, state);
}

// Three volleys of three shurikens at vertical speeds -3, 0 and 3, the first 2.9
// units after the volleys begin; the laser's beam comes, and its sound even when the
// beam's pool is full.
TEST(BlastRara, FiresItsVolleysAndItsLaser) {
    {
        testkit::FedDraws draws({1});
        Arena arena(blasttest::Plan());
        BlastRara* boss = Boss(arena);
        ASSERT_TRUE(ToFight(arena, 0.1f));
        ASSERT_TRUE(arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::ShurikenVolleys; }, 0.1f, 10));
        float t = 0;
        while (arena.sim.Live<Shuriken>().empty() && t < 10) {
            arena.sim.Frame({}, 0.1f);
            t += 0.1f;
        }
        EXPECT_NEAR(t, 2.9f, 0.11f);
        std::vector<float> rises;
        for (Shuriken* shot : arena.sim.Live<Shuriken>()) {
            rises.push_back(shot->direction.y);
            EXPECT_EQ(shot->direction.x, -14) << "thrown to the left, where it faces";
        }
        std::sort(rises.begin(), rises.end());
        EXPECT_EQ(rises, (std::vector<float>{-3, 0, 3}));
        ASSERT_TRUE(arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::Idle; }, 0.1f, 30));
        EXPECT_EQ(arena.sim.record.Played("tolvanu:echo2.wav"), 3);
    }
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        testkit::FedDraws draws({2});
        Arena arena(blasttest::Plan());
        BlastRara* boss = Boss(arena);
        ASSERT_TRUE(ToFight(arena, 0.1f));
        if (full)
            for (int i = 0; i < 2; ++i) arena.Place(Lazor(0, 0, nullptr, 0, 1.0f))->frameTimer = 1000;
        arena.sim.record.Clear();
        ASSERT_TRUE(arena.sim.RunUntil([boss] { return boss->animRow == 16; }, 0.1f, 30));
        EXPECT_EQ(arena.sim.record.Played("tolvanu:blastbear/blast laser.wav"), 1);
        std::vector<Lazor*> beams = arena.sim.Live<Lazor>();
        ASSERT_EQ(beams.size(), 2u - (full ? 0 : 1));
        if (!full) {
            EXPECT_EQ(beams[0]->box.x, static_cast<int>(boss->box.x - 36));
            EXPECT_EQ(beams[0]->facing, 1);
        }
    }
}

}  // namespace
