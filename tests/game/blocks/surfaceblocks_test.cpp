// The belt's width and carry, the ice block that never carries, and the brittle block's
// arming from above, its stages and its sound.
#include <gtest/gtest.h>

#include "game/blocks/brittleblock.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/slipperyblock.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// Width is 16 * (n + 1), so n = 3 gives 64. The horizontal displacement is 5 * dt, positive when
// right is true and negative otherwise: at dt 1.2 it is 6 or -6.
TEST(ConveyourBelt, IsOneCellWiderThanItsNumberAndPublishesItsSpeedTimesDt) {
    struct Case {
        int n;
        bool right;
        float dt;
        float width;
        GenericPoint<float> displacement;
    };
    const Case cases[] = {
        {0, true, 1.0f, 16, {5, 0}}, {3, false, 1.0f, 64, {-5, 0}}, {1, true, 1.2f, 32, {6, 0}}, {0, false, 1.2f, 16, {-6, 0}}};
    for (const Case& c : cases) {
        ConveyourBelt belt(32, 48, c.n, c.right);
        EXPECT_EQ(belt.box, (GenericRect<float>{32, 48, c.width, 16}));
        EXPECT_TRUE(belt.solid);
        EXPECT_EQ(belt.displacement, (GenericPoint<float>{0, 0})) << "nothing before its first update";
        belt.Update(c.dt);
        EXPECT_FLOAT_EQ(belt.displacement.x, c.displacement.x) << c.n << " " << c.dt;
        EXPECT_EQ(belt.displacement.y, 0);
    }
    EXPECT_TRUE(ConveyourBelt().IsDead()) << "the prototype is a free slot";
}

TEST(SlipperyBlock, IsASolidCellThatNeverCarries) {
    SlipperyBlock ice(16, 16);
    EXPECT_EQ(ice.box, (GenericRect<float>{16, 16, 16, 16}));
    EXPECT_TRUE(ice.solid);
    // One block goes through all three updates, so a carry that built up from frame to frame would
    // show here too.
    for (float dt : {1.0f, 0.5f, 1.2f}) {
        ice.Update(dt);
        EXPECT_EQ(ice.displacement, (GenericPoint<float>{0, 0}));
    }
    EXPECT_TRUE(SlipperyBlock().IsDead());
}

testkit::ArenaPlan Ledge() { return testkit::ArenaPlan().Size(12, 8).Pool("BrittleBlock", 4, 2); }

TEST(BrittleBlock, OnlyAContactFromAboveArmsItAndOnlyOnce) {
    Arena arena(Ledge());
    BrittleBlock* block = arena.Place(BrittleBlock(64, 64));
    ASSERT_NE(block, nullptr);
    struct Toucher {
        const char* from;
        GenericRect<float> box;
        bool arms;
    };
    // The block's top is at y 64, so a box 16 high touches it from above at y 48, while y 49 puts
    // its bottom at 65, already inside. Order matters: the last row expects no change only because
    // the row before it has armed the block.
    const Toucher touchers[] = {
        {"the side", {48, 60, 16, 16}, false},
        {"below", {64, 80, 16, 16}, false},
        {"above, sunk a pixel", {64, 49, 16, 16}, false},
        {"above, touching", {64, 48, 16, 16}, true},
        {"above, again", {64, 40, 16, 16}, false},
    };
    GameObject other;
    for (const Toucher& t : touchers) {
        other.box = t.box;
        // The block is shared by all rows, so each one checks whether its own call changed the
        // stage, not whether the block is armed.
        const int before = block->stage;
        block->NotifyCollision(&other);
        EXPECT_EQ(block->stage != before, t.arms) << t.from;
    }
    // A null contact must be accepted and leave the stage at 1. The sound count below covers every
    // call made so far.
    block->NotifyCollision(nullptr);
    EXPECT_EQ(block->stage, 1);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:brittle.wav"), 1);
}

TEST(BrittleBlock, OpensThreeUnitsAfterItWasArmedAndIsGoneAfterEight) {
    // Both steps are exact in binary and divide 3 and 8 evenly, so the summed time lands on the
    // expected moments. A step of 1.2 would first pass 3 at 3.6.
    for (float dt : {1.0f, 0.5f}) {
        SCOPED_TRACE(dt);
        BrittleBlock block(0, 0);
        // Twenty updates cover 20 or 10 units, both longer than the eight an armed block lasts.
        for (int i = 0; i < 20; ++i) block.Update(dt);
        EXPECT_EQ(block.stage, BrittleBlock::StageIntact) << "an unarmed block waits";
        GameObject standing;
        // The bottom edge is at -16 + 16 = 0, level with the block's top, which counts as contact
        // from above.
        standing.box = {0, -16, 8, 16};
        block.NotifyCollision(&standing);
        float time = 0;
        // -1 means not seen yet; each moment is recorded once, and the limit of 20 ends the loop
        // if the block never dies.
        float opened = -1;
        float gone = -1;
        while (time < 20 && gone < 0) {
            block.Update(dt);
            time += dt;
            if (opened < 0 && !block.solid) opened = time;
            if (block.IsDead()) gone = time;
        }
        EXPECT_FLOAT_EQ(opened, 3.0f);
        EXPECT_FLOAT_EQ(gone, 8.0f);
        // Arming leaves stage 1 and eight units later it is 9, after 8 updates or 16, so stages
        // follow elapsed time and not the number of updates.
        EXPECT_EQ(block.stage, 9);
    }
}

}  // namespace
