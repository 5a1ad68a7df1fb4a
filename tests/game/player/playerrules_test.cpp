// The dog's damage, refill and slashes, and the blocks it stands on or dies in.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/blocks/deathblock.h"
#include "game/blocks/plataformblock.h"
#include "game/bosses/boss.h"
#include "game/counterhit.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "game/api/registration.h"
#include "support/levelsim.h"
#include "support/luasession.h"

namespace {

using testkit::LevelSim;

const std::vector<std::string> kFlat = {
    "            ", "            ", "            ", "            ", "     P      ", "############",
};

void StartOn(LevelSim& sim, const std::vector<std::string>& rows) {
    sim.Rows(rows).Start();
    ASSERT_NE(sim.Body(), nullptr);
    sim.Frames(3);
}

// What one damage message does, by the body's state and the source.
struct DamageCase {
    const char* name;
    bool boss;
    bool locked;
    float invuln;
    int amount;
    bool dashing;
    int hp;           // after
    float knockback;  // after (facing right)
    float invulnAfter;
    bool bounced;
    std::vector<int> bossGot;  // with the boss as source
    bool bossSource;
};

class PlayerDamageTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PlayerDamageTable, DecidesHitPointsKnockbackAndInvulnerability) {
    const DamageCase& c = GetParam();
    LevelSim sim;
    if (!c.boss) sim.NoBoss();
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    if (c.dashing) {
        sim.Frame({ActionDown});
        sim.Frame({ActionDown, ActionJump});
        ASSERT_TRUE(body->dashing);
    }
    body->inputLocked = c.locked;
    body->invulnTimer = c.invuln;
    body->NotifyDamage(c.bossSource ? static_cast<GameObject*>(sim.Boss()) : nullptr, c.amount);
    EXPECT_EQ(body->hp, c.hp);
    EXPECT_FLOAT_EQ(body->knockback, c.knockback);
    EXPECT_FLOAT_EQ(body->invulnTimer, c.invulnAfter);
    EXPECT_EQ(body->bounced, c.bounced);
    EXPECT_FALSE(body->dashing);
    if (c.bossSource) {
        EXPECT_EQ(sim.record.DamageTo(sim.Boss()), c.bossGot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlayerDamageTable,
    ::testing::Values(DamageCase{"noBoss", false, false, 0, 5, false, 20, 0, 0, false, {}, false},
                      DamageCase{"normal", true, false, 0, 5, false, 15, -8, 10, false, {}, false},
                      DamageCase{"locked", true, true, 0, 5, false, 20, 0, 0, false, {}, false},
                      DamageCase{"invulnerable100", true, false, 3, 100, false, 20, 0, 3, false, {}, false},
                      DamageCase{"invulnerable101", true, false, 3, 101, false, -81, -8, 13, false, {}, false},
                      DamageCase{"dashRefused", true, false, 3, 1, true, 20, 0, 3, false, {}, false},
                      DamageCase{"dashHitOnBoss", true, false, 0, 2, true, 20, -3, 1, true, {kCounterHit}, true},
                      DamageCase{"bossTouch", true, false, 0, 2, false, 18, -8, 10, false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sources of damage that record what the dog sends back.
class HitMonster : public Monster {
public:
    explicit HitMonster(MobType type) {
        mobType = type;
        hp = 3;
    }
    void NotifyDamage(GameObject*, int amount) override { got.push_back(amount); }
    std::vector<int> got;
};

class HitShot : public Projectile {
public:
    HitShot(float x, float y) : Projectile(static_cast<int>(x), static_cast<int>(y)) {}
    void NotifyDamage(GameObject*, int amount) override { got.push_back(amount); }
    std::vector<int> got;
};

// What a hit of 2 does by its source: a shot faced by a slash goes back, the boss's own
// never; a heavy enemy throws the dog back unhurt; a dashing dog hurts what it runs
// into; a dead source does nothing.
struct SourceCase {
    const char* name;
    enum Kind { Shot, BossShot, Plain, HeavyOne, DeadOne } kind;
    bool slashing;
    bool shotInFront;
    bool dashing;
    int hp;                // after, from 20
    float knockback;       // after, facing right
    std::vector<int> got;  // what the source was sent
};

class PlayerSourceTable : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PlayerSourceTable, DecidesWhatTheDogAndTheSourceGet) {
    const SourceCase& c = GetParam();
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    ASSERT_EQ(body->hp, 20);
    if (c.dashing) {
        sim.Frame({ActionDown});
        sim.Frame({ActionDown, ActionJump});
        ASSERT_TRUE(body->dashing);
    }
    body->facing = 0;
    body->slashing = c.slashing;
    std::vector<int> got;
    if (c.kind == SourceCase::Shot || c.kind == SourceCase::BossShot) {
        HitShot shot(body->box.x + (c.shotInFront ? 10.0f : -10.0f), body->box.y);
        if (c.kind == SourceCase::BossShot) shot.owner = sim.Boss();
        body->NotifyDamage(&shot, 2);
        got = shot.got;
    } else {
        HitMonster monster(c.kind == SourceCase::HeavyOne ? Heavy : Normal);
        if (c.kind == SourceCase::DeadOne) monster.hp = 0;
        body->NotifyDamage(&monster, 2);
        got = monster.got;
    }
    EXPECT_EQ(body->hp, c.hp);
    EXPECT_FLOAT_EQ(body->knockback, c.knockback);
    EXPECT_EQ(got, c.got);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayerSourceTable,
    ::testing::Values(SourceCase{"shotFacedBySlash", SourceCase::Shot, true, true, false, 20, 0, {1}},
                      SourceCase{"shotBehindSlash", SourceCase::Shot, true, false, false, 18, -8, {}},
                      SourceCase{"shotNoSlash", SourceCase::Shot, false, true, false, 18, -8, {}},
                      SourceCase{"bossShotFaced", SourceCase::BossShot, true, true, false, 18, -8, {}},
                      SourceCase{"plainMonster", SourceCase::Plain, false, false, false, 18, -8, {}},
                      SourceCase{"heavyMonster", SourceCase::HeavyOne, false, false, false, 20, -8, {0}},
                      SourceCase{"heavyWhileDashing", SourceCase::HeavyOne, false, false, true, 20, -3, {0}},
                      SourceCase{"monsterWhileDashing", SourceCase::Plain, false, false, true, 20, -3, {kCounterHit}},
                      SourceCase{"shotWhileDashing", SourceCase::Shot, false, true, true, 18, -8, {}},
                      SourceCase{"deadMonster", SourceCase::DeadOne, false, false, false, 20, 0, {}}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(PlayerDamage, TheKillingHitLeavesOneDeathParticle) {
    LevelSim sim;
    StartOn(sim, kFlat);
    const int before = sim.LiveParticles();
    sim.Body()->NotifyDamage(nullptr, 20);
    EXPECT_EQ(sim.LiveParticles(), before + 1);
    EXPECT_EQ(sim.record.Played("tolvanu:hit9.wav"), 1);
}

TEST(PlayerRefill, AHealReplacesTheRunningRefillOnePointAUnit) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    body->hp = 2;
    body->NotifyDamage(nullptr, -20);
    // The body's first refill waits a whole unit for its first point.
    sim.Frame();
    EXPECT_EQ(GenericPlayer::Combo, 9);
    EXPECT_EQ(body->hp, 3);
    sim.Frames(2);
    EXPECT_EQ(body->hp, 5);
    body->NotifyDamage(nullptr, -5);
    sim.Frames(10);
    EXPECT_EQ(body->hp, 10);
    EXPECT_EQ(GenericPlayer::Combo, 0);
}

void HealBeyondRefill(int difficulty, int healCount, int extraLives) {
    LevelSim sim;
    StartOn(sim, kFlat);
    SaveState::Dificulty = difficulty;
    const int lives = GenericPlayer::Lives;
    sim.Body()->NotifyDamage(nullptr, -9999);
    EXPECT_EQ(sim.Body()->healCount, healCount);
    EXPECT_EQ(GenericPlayer::Lives, lives + extraLives);
}

TEST(PlayerRefill, BeyondRefillOnEasyFillsTwentyPoints) { HealBeyondRefill(0, 20, 0); }
TEST(PlayerRefill, BeyondRefillOtherwiseGivesALife) { HealBeyondRefill(1, 0, 1); }

TEST(PlayerRefill, ANewBodyStartsWithNoFinisherOrRefillRunning) {
    GenericPlayer::Combo = 9;
    GenericPlayer::CStatus.target = reinterpret_cast<GameObject*>(0x10);
    LevelSim sim;
    StartOn(sim, kFlat);
    EXPECT_EQ(GenericPlayer::Combo, 0);
    EXPECT_EQ(GenericPlayer::CStatus.target, nullptr);
    sim.Frames(2, {ActionRight});
    EXPECT_GT(sim.Body()->box.x, 5 * 16 + 2);
}

// Any number a script sends through g_player leaves the lives and the hit points in
// their range, and the running level goes on drawing its HUD.
TEST(PlayerBounds, HugeScriptValuesStayInRange) {
    LevelSim sim;
    StartOn(sim, kFlat);
    testkit::LuaSession lua{testkit::LuaStart::Engine};
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(lua.L(), &collector);
    SaveState::Dificulty = 1;
    const struct {
        const char* chunk;
        int lives;
    } lifeCases[] = {
        {"g_player.SetLives(2^30)", GenericPlayer::kMostLives},
        {"g_player.SetLives(2^40)", GenericPlayer::kMostLives},
        {"g_player.SetLives(-2^31)", 0},
        {"g_player.SetLives(-1)", 0},
        {"g_player.SetLives(7)", 7},
        {"g_player.SetLives(2^30) g_player.notifyDamage(-2^31)", GenericPlayer::kMostLives},
        {"g_player.SetLives(3) g_player.notifyDamage(-2^31) g_player.notifyDamage(-2^40)", 5},
    };
    for (const auto& c : lifeCases) {
        ASSERT_TRUE(lua.Run(c.chunk)) << c.chunk << ": " << lua.lastError;
        EXPECT_EQ(GenericPlayer::Lives, c.lives) << c.chunk;
        // No lives left ends the level at its next update.
        if (c.lives != 0) sim.Frame();
    }
    Player* body = sim.Body();
    // Both blows are above 100, so the second lands through the first one's blinking.
    ASSERT_TRUE(lua.Run("g_player.notifyDamage(2^31) g_player.notifyDamage(2^31)"));
    EXPECT_EQ(body->hp, INT_MIN);
    EXPECT_TRUE(body->IsDead()) << "no blow turns round into hit points";
    sim.Frame();
    GenericPlayer::Lives = 6;
}

TEST(PlayerSlash, PressesQueueTheChainThatNeverPassesRowEight) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    std::vector<int> rows;
    for (int i = 0; i < 14 && (i == 0 || body->slashing); ++i) {
        sim.Frame(i % 2 == 0 ? std::set<OVKeyBinds>{ActionAttack} : std::set<OVKeyBinds>{});
        if (body->slashing && (rows.empty() || rows.back() != body->row)) rows.push_back(body->row);
    }
    EXPECT_EQ(rows, (std::vector<int>{6, 7, 8}));
    // Each row tests its box once and hits nothing.
    EXPECT_EQ(sim.record.Played("tolvanu:hitair.wav"), 3);
}

// One press: three columns of 0.9 units, each held for whole frames, and one test of the
// hit box, at any frame rate the game runs at (200 frames a second down to its slowest).
class PlayerSlashFrameTimes : public ::testing::TestWithParam<float> {};

TEST_P(PlayerSlashFrameTimes, OnePressSlashesForTheSameTimeStandingStill) {
    const float dt = GetParam();
    LevelSim sim;
    StartOn(sim, kFlat);
    sim.Frames(static_cast<int>(3 / dt), {}, dt);
    Player* body = sim.Body();
    const float x = body->box.x;
    sim.Frame({ActionAttack}, dt);
    ASSERT_TRUE(body->slashing);
    float lasted = dt;
    while (body->slashing && lasted < 10) {
        sim.Frame({}, dt);
        lasted += dt;
    }
    const float column = std::ceil(0.9f / dt - 0.001f) * dt;
    EXPECT_NEAR(lasted, dt + 3 * column, 0.01f);
    EXPECT_EQ(sim.record.Played("tolvanu:hitair.wav"), 1);
    EXPECT_TRUE(body->onGround);
    EXPECT_FLOAT_EQ(body->box.x, x);
}

INSTANTIATE_TEST_SUITE_P(Dt, PlayerSlashFrameTimes, ::testing::Values(0.05f, 0.1f, 0.25f, 0.5f, 1.0f, 1.2f),
                         [](const auto& info) { return "dt" + std::to_string(static_cast<int>(info.param * 100)); });

TEST(PlayerSlash, ASlashOnTheBossSoundsAndDealsOne) {
    LevelSim sim;
    StartOn(sim, {"            ", "            ", "            ", "            ", "     PB     ", "############"});
    sim.Frames(3, {ActionAttack});
    EXPECT_EQ(sim.record.Played("tolvanu:hit7.wav"), 1);
    EXPECT_EQ(sim.record.Played("tolvanu:hitair.wav"), 0);
    ASSERT_FALSE(sim.record.DamageTo(sim.Boss()).empty());
    EXPECT_EQ(sim.record.DamageTo(sim.Boss()).front(), 1);
}

TEST(PlayerFreeze, TheIceBreaksAtTheFifthPressWithFourShards) {
    LevelSim sim;
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    body->FreezeePlayer();
    ASSERT_GT(body->freezeTimer, 0);
    const int before = sim.LiveParticles();
    for (int i = 0; i < 4; ++i) {
        sim.Frame({ActionLeft});
        sim.Frame();
    }
    EXPECT_GT(body->freezeTimer, 0);
    EXPECT_EQ(body->hp, 20);
    sim.Frame({ActionLeft});
    EXPECT_FLOAT_EQ(body->freezeTimer, 0);
    EXPECT_EQ(sim.LiveParticles(), before + 4);
    EXPECT_EQ(body->hp, 19);
}

TEST(PlayerVictory, PosesFifteenUnitsAfterTheBossIsGone) {
    LevelSim sim;
    sim.NoBoss();
    StartOn(sim, kFlat);
    Player* body = sim.Body();
    sim.Frames(10);
    EXPECT_NE(body->row, 19);
    sim.Frames(3);
    EXPECT_EQ(body->row, 19);
    const float x = body->box.x;
    sim.Frames(2, {ActionRight});
    EXPECT_FLOAT_EQ(body->box.x, x);
}

// Where the player stands against a platform, and whether the platform holds it.
struct PlatformCase {
    const char* name;
    int variant;
    float playerBottom;  // relative to the platform's top
    bool down;
    bool solid;
};

class PlatformTable : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformTable, SolidityFollowsThePlayer) {
    const PlatformCase& c = GetParam();
    LevelSim sim;
    sim.NoBoss();
    sim.Legend('p', testkit::Cell(4, 0, static_cast<uint32_t>(c.variant)));
    StartOn(sim, {"            ", "        p   ", "            ", "            ", "     P      ", "############"});
    auto platforms = sim.Live<PlataformBlock>();
    ASSERT_EQ(platforms.size(), 1u);
    PlataformBlock* platform = platforms[0];
    Player* body = sim.Body();
    // The key goes down in a frame of its own and is still held when the platform looks.
    if (c.down) sim.Frame({ActionDown});
    body->box.y = platform->box.y + c.playerBottom - body->box.h;
    platform->Update(1.0f);
    EXPECT_EQ(platform->solid, c.solid);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlatformTable,
    ::testing::Values(PlatformCase{"v0Above", 0, -1, false, true}, PlatformCase{"v0OnEdge", 0, 0, false, false},
                      PlatformCase{"v0AboveDown", 0, -1, true, false}, PlatformCase{"v1AboveDown", 1, -1, true, true},
                      PlatformCase{"v1Below", 1, 20, false, false}, PlatformCase{"v5Below", 5, 16 + 8 + 1, false, true},
                      PlatformCase{"v5BelowEdge", 5, 16 + 8, false, false},
                      PlatformCase{"v5Above", 5, -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeathBlock, HitsOncePerUpdateAndIgnoresAContactAfterTheSweep) {
    LevelSim sim;
    StartOn(sim, {"            ", "            ", "            ", "            ", "     P      ", "############"});
    Player* body = sim.Body();
    DeathBlock zone(static_cast<int>(body->box.x), static_cast<int>(body->box.y), 3);
    auto* placed = static_cast<DeathBlock*>(sim.Pools().AddInstance(zone));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->solid);
    body->invulnTimer = 0;
    placed->Update(1.0f);
    EXPECT_EQ(body->hp, 17);
    body->invulnTimer = 0;
    placed->NotifyCollision(body);
    EXPECT_EQ(body->hp, 17);
    EXPECT_EQ(DeathBlock(0, 0, 0).damage, 999);
    EXPECT_FALSE(DeathBlock(0, 0, 0).solid);
}

// The whole walk of a short level, with the keys a player would press: the body's place
// and state at the end of each stretch.
TEST(ScriptedRun, WalksJumpsAGapClimbsAndDropsThroughPlatformsDashesAndDies) {
    LevelSim sim;
    // A passage 10 pixels high: its ceiling cells are raised by 10.
    sim.Legend('c', testkit::Cell(1, 0, 10));
    StartOn(sim, {"                                        ", "                                        ",
                  "                                        ", "                                        ",
                  "                                        ", "                                        ",
                  " P            11----    cccc            ", "######   #############################  ",
                  "                                      XX", "                                      XX"});
    Player* body = sim.Body();
    auto walkTo = [&](float x, std::set<OVKeyBinds> keys = {ActionRight}) {
        for (int i = 0; i < 200 && body->box.x < x && !body->IsDead(); ++i) sim.Frame(keys);
    };
    auto settle = [&](std::set<OVKeyBinds> keys = {}) {
        for (int i = 0; i < 40 && !body->onGround; ++i) sim.Frame(keys);
        sim.Frame(keys);
    };
    const float ground = 7 * 16 - body->box.h;

    // The gap of three cells, jumped with a running start.
    walkTo(70);
    ASSERT_TRUE(body->onGround);
    for (int i = 0; i < 4; ++i) sim.Frame({ActionRight, ActionJump});
    EXPECT_FALSE(body->onGround);
    walkTo(150, {ActionRight, ActionJump});
    settle({ActionRight});
    EXPECT_TRUE(body->onGround);
    EXPECT_NEAR(body->box.y, ground, 0.5f) << "over the gap and on the far side";
    EXPECT_GT(body->box.x, 9 * 16);

    // Up through the platform that lets a body pass from below (it walked through it
    // too), and onto it.
    walkTo(14 * 16 + 2);
    for (int i = 0; i < 4; ++i) sim.Frame({ActionJump});
    settle();
    EXPECT_TRUE(body->onGround);
    EXPECT_NEAR(body->box.y + body->box.h, 6 * 16, 0.5f) << "standing on the platform";

    // Along onto the plain platform, and down through it.
    walkTo(17 * 16);
    settle();
    EXPECT_NEAR(body->box.y + body->box.h, 6 * 16, 0.5f) << "the plain platform holds the body too";
    for (int i = 0; i < 30 && body->box.y < ground - 1; ++i) sim.Frame({ActionDown});
    settle();
    EXPECT_NEAR(body->box.y, ground, 0.5f) << "dropped through";

    // Under the low passage only as a dash.
    walkTo(22 * 16);
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    for (int i = 0; i < 30 && body->dashing; ++i) sim.Frame();
    EXPECT_FALSE(body->dashing);
    EXPECT_GT(body->box.x, 28 * 16) << "through the passage";

    // Off the end of the ground into the death zone.
    walkTo(40 * 16);
    for (int i = 0; i < 40 && !body->IsDead(); ++i) sim.Frame({ActionRight});
    EXPECT_TRUE(body->IsDead());
    EXPECT_GT(body->box.x, 38 * 16 - body->box.w);
}

}  // namespace
