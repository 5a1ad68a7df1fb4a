// The switch block's cycle by its sprite and timer: idle, warning, vanishing and absent,
// the first warning of the map's own length, and the creatures shoved out while solid.
#include <gtest/gtest.h>

#include <vector>

#include "game/blocks/deathblock.h"
#include "game/blocks/fadingblock.h"
#include "objects/collision.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The times (dt 1.0) at which each of the first phases began.
std::vector<std::pair<float, int>> PhaseStarts(float t, float until) {
    FadingBlock block(0, 0, t);
    std::vector<std::pair<float, int>> starts;
    int phase = block.phase;
    for (float time = 1; time <= until; time += 1) {
        block.Update(1.0f);
        if (block.phase != phase) starts.emplace_back(time, block.phase);
        phase = block.phase;
    }
    return starts;
}

TEST(FadingBlock, CyclesIdleWarningVanishingAbsentWithOnlyTheFirstWarningItsOwn) {
    using P = std::vector<std::pair<float, int>>;
    constexpr int W = FadingBlock::PhaseWarning;
    constexpr int V = FadingBlock::PhaseVanishing;
    constexpr int A = FadingBlock::PhaseAbsent;
    constexpr int I = FadingBlock::PhaseIdle;
    struct Case {
        float t;
        P starts;
    };
    const Case cases[] = {
        // A map number of 0: solid 6, warning 10, vanishing 4, absent 10, then cycles of 30.
        {10, {{6, W}, {16, V}, {20, A}, {30, I}, {36, W}, {46, V}, {50, A}, {60, I}}},
        // A map number of 15: the first warning lasts 25, the next 10.
        {25, {{6, W}, {31, V}, {35, A}, {45, I}, {51, W}, {61, V}}},
        // Nothing to warn for: straight from the idle pass into vanishing.
        {0, {{6, V}, {10, A}, {20, I}, {26, W}, {36, V}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const P starts = PhaseStarts(c.t, c.starts.back().first);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(FadingBlock, IsSolidUntilItsAbsenceAndSolidAgainWhenItReturns) {
    FadingBlock block(0, 0, 10);
    std::vector<float> open;
    for (float time = 1; time <= 31; time += 1) {
        block.Update(1.0f);
        if (!block.solid) open.push_back(time);
    }
    EXPECT_EQ(open, (std::vector<float>{21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_FALSE(block.IsDead()) << "absence keeps it alive in its pool";
}

testkit::ArenaPlan Room() { return testkit::ArenaPlan().Size(12, 8).Monsters(4).Pool("FadingBlock", 4, 2); }

TEST(FadingBlock, ShovesOutEveryCreatureItOverlapsWhileSolidTouchingIncluded) {
    struct Case {
        const char* name;
        GenericRect<float> box;
        bool pushed;
    };
    const Case cases[] = {
        {"inside", {66, 68, 8, 8}, true},
        {"touching its top", {64, 48, 8, 16}, true},
        {"a pixel above", {64, 47, 8, 16}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Room());
        FadingBlock* block = arena.Place(FadingBlock(64, 64, 10));
        testkit::JournalMonster* monster = arena.Monster(c.box);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(monster, nullptr);
        block->Update(1.0f);
        EXPECT_EQ(monster->box != c.box, c.pushed);
        EXPECT_FALSE(Collision::Overlaps(monster->box, block->box));
    }
}

// A switch block lidding a lava pit touches the lava under it; the lava is no creature to
// move, and lifted it would burn the floor beside the pit.
TEST(FadingBlock, LeavesTheLavaItTouchesWhereTheMapPutIt) {
    Arena arena(testkit::ArenaPlan().Size(12, 8).Monsters(4).Pool("FadingBlock", 4, 2).Pool("DeathBlock", 4));
    FadingBlock* block = arena.Place(FadingBlock(64, 64, 10));
    DeathBlock* lava = arena.Place(DeathBlock(64, 80, 0));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(lava, nullptr);
    const GenericRect<float> where = lava->box;
    for (int i = 0; i < 5; ++i) block->Update(1.0f);
    EXPECT_EQ(lava->box, where);
}

TEST(FadingBlock, ACreatureInsideWhenItReturnsIsShovedOutInThatUpdate) {
    Arena arena(Room());
    FadingBlock* block = arena.Place(FadingBlock(64, 64, 10));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 21; ++i) block->Update(1.0f);
    ASSERT_FALSE(block->solid);
    testkit::JournalMonster* monster = arena.Monster({68, 68, 8, 8});
    ASSERT_NE(monster, nullptr);
    while (!block->solid) {
        block->Update(1.0f);
        EXPECT_EQ(monster->box.x, 68) << "nothing shoves while absent";
    }
    EXPECT_FALSE(Collision::Overlaps(monster->box, block->box));
}

}  // namespace
