// A journal monster in a running level, through the real loop: it walks, jumps a gap,
// lands, turns at a wall, and meets the player's body, dash and slash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/gamerand.h"
#include "game/blocks/collisionblock.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/score.h"
#include "support/enemysim.h"
#include "support/levelsim.h"

namespace {

using testkit::JournalMonster;
using testkit::LevelSim;

int AlwaysJump() { return 0; }

JournalMonster* OnlyMonster(LevelSim& sim) {
    auto monsters = sim.Live<JournalMonster>();
    return monsters.size() == 1 ? monsters.front() : nullptr;
}

// How deep the box is inside any wall of the level (0 when it is out of them all).
float DepthInWalls(LevelSim& sim, const GenericRect<float>& box) {
    float deepest = 0;
    for (CollisionBlock* wall : sim.Live<CollisionBlock>()) {
        const GenericRect<float>& w = wall->box;
        const float x = std::min(box.x + box.w, w.x + w.w) - std::max(box.x, w.x);
        const float y = std::min(box.y + box.h, w.y + w.h) - std::max(box.y, w.y);
        if (x > 0 && y > 0) deepest = std::max(deepest, std::min(x, y));
    }
    return deepest;
}

// The monster starts on the right facing left, a two-cell gap between it and the
// left part of the floor, which ends at a wall; the player looks on from a ledge above,
// so that the camera keeps the whole room in its update area.
const std::vector<std::string> kGapRoom = {
    "              ", "      P       ", "      #       ", "              ",
    "#            #", "#          m #", "####  ########",
};

class MonsterWalk : public ::testing::TestWithParam<float> {};

TEST_P(MonsterWalk, JumpsTheGapLandsWalkingAndTurnsAtTheWall) {
    const float dt = GetParam();
    LevelSim sim;
    JournalMonster::spawnSpeed = 6;
    testkit::AddJournalMonsters(sim, 'm', 2);
    sim.Rows(kGapRoom).Start();
    JournalMonster* monster = OnlyMonster(sim);
    ASSERT_NE(monster, nullptr);
    orvik::SetRandSource(AlwaysJump);
    bool flew = false, landedLeft = false, turned = false;
    float deepest = 0;
    const int frames = static_cast<int>(60 / dt);
    for (int i = 0; i < frames && !turned; ++i) {
        sim.Frame({}, dt);
        deepest = std::max(deepest, DepthInWalls(sim, monster->box));
        if (!monster->onGround) {
            flew = true;
            EXPECT_EQ(monster->row, Monster::RowFalling);
        }
        if (flew && monster->onGround && monster->box.x < 64) {
            if (!landedLeft) {
                EXPECT_EQ(monster->row, monster->walkRow);
            }
            landedLeft = true;
        }
        if (landedLeft && monster->facing == 0) turned = true;
    }
    orvik::SetRandSource(nullptr);
    EXPECT_TRUE(flew);
    EXPECT_TRUE(landedLeft);
    EXPECT_TRUE(turned);
    // It turned against the wall's face (x 16), one step off it at most.
    EXPECT_GE(monster->box.x, 16);
    EXPECT_LE(monster->box.x, 16 + 6 * dt + 1);
    EXPECT_EQ(monster->aheads.size(), 1u);
    // A free fall may end one step of dt into the floor before the next update lifts it.
    EXPECT_LE(deepest, dt + 0.01f);
    sim.Frames(3, {}, dt);
    EXPECT_FLOAT_EQ(DepthInWalls(sim, monster->box), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MonsterWalk, ::testing::Values(0.05f, 1.0f, 1.2f),
                         [](const auto& info) { return "dt" + std::to_string(static_cast<int>(info.param * 100)); });

// The monster stands still on flat ground to the player's right.
const std::vector<std::string> kFlatRoom = {
    "              ", "              ", "              ", "              ", "   P    m     ", "##############",
};

class MonsterMeetsPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        JournalMonster::spawnSpeed = 0;
        testkit::AddJournalMonsters(sim, 'm', 2);
        sim.Rows(kFlatRoom).Start();
        monster = OnlyMonster(sim);
        body = sim.Body();
        ASSERT_NE(monster, nullptr);
        ASSERT_NE(body, nullptr);
        sim.Frames(3);
        monster->journal.clear();
    }

    // Walks right in short steps until the body is within `gap` pixels of the monster.
    void WalkUpTo(float gap) {
        for (int i = 0; i < 200 && monster->box.x - (body->box.x + body->box.w) > gap; ++i)
            sim.Frame({ActionRight}, 0.25f);
        sim.Frame();
    }
    void WaitOutInvulnerability() {
        for (int i = 0; i < 40 && body->invulnTimer > 0; ++i) sim.Frame();
        sim.Frames(2);
    }

    LevelSim sim;
    JournalMonster* monster = nullptr;
    Player* body = nullptr;
};

TEST_F(MonsterMeetsPlayer, TouchHurtsTheBodyByOne) {
    for (int i = 0; i < 40 && body->hp == 20; ++i) sim.Frame({ActionRight});
    EXPECT_EQ(body->hp, 19);
    // The monster itself took nothing.
    EXPECT_EQ(monster->Count("OnDamaged"), 0);
    EXPECT_EQ(monster->hp, 3);
}

TEST_F(MonsterMeetsPlayer, ADashIntoItSendsTheCounterHit) {
    WalkUpTo(40);
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    for (int i = 0; i < 10 && monster->Count("OnDamaged") == 0; ++i) sim.Frame({ActionDown});
    EXPECT_EQ(monster->Count("OnDamaged"), 1);
    EXPECT_EQ(monster->Count("OnDamaged:9999"), 1);
    EXPECT_LE(monster->hitTimer, 0);
    EXPECT_EQ(monster->hp, 3);
    EXPECT_EQ(body->hp, 20);
}

TEST_F(MonsterMeetsPlayer, ASlashFlashesItAndThreeKillItForTen) {
    WalkUpTo(12);
    const auto before = g_score.GetLocalScore();
    // Short frames, so that the flash is still on when the slash has landed.
    for (int i = 0; i < 12 && monster->Count("OnDamaged") == 0; ++i) sim.Frame({ActionAttack}, 0.25f);
    EXPECT_EQ(sim.record.Played("tolvanu:hit7.wav"), 1);
    ASSERT_EQ(monster->Count("OnDamaged:1"), 1);
    EXPECT_GT(monster->hitTimer, 0);
    EXPECT_EQ(monster->hp, 2);
    for (int i = 0; i < 60 && monster->hp > 0; ++i) {
        WaitOutInvulnerability();
        if (monster->box.x - (body->box.x + body->box.w) > 12) WalkUpTo(12);
        sim.Frames(3, {ActionAttack});
        sim.Frames(8);
    }
    EXPECT_TRUE(monster->IsDead());
    EXPECT_EQ(monster->Count("OnDie"), 1);
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    EXPECT_TRUE(sim.Live<JournalMonster>().empty());
}

}  // namespace
