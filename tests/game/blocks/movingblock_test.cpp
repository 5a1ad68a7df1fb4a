// The moving platform as far as scripts make it now: its box by kind, a start wait of
// ten updates, then a step of velocity x dt that it publishes for riders, and the
// lifetime that ends it.
#include <gtest/gtest.h>

#include "game/blocks/movingblock.h"

namespace {

TEST(MovingBlock, KindsGiveTheBoxAndWhetherItMoves) {
    struct Case {
        const char* kind;
        float width;
        bool solid;
        bool moves;
    };
    const Case cases[] = {{"", 32, true, true}, {"small", 16, true, true}, {"floater", 32, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MovingBlock block(16, 32, GenericPoint<float>{2, -1}, c.kind);
        EXPECT_EQ(block.box, (GenericRect<float>{16, 32, c.width, 8}));
        EXPECT_EQ(block.solid, c.solid);
        EXPECT_FALSE(block.IsDead());
        for (int i = 0; i < 11; ++i) block.Update(0.5f);
        EXPECT_EQ(block.box.x, c.moves ? 17 : 16);
        EXPECT_EQ(block.displacement, (c.moves ? GenericPoint<float>{1, -0.5f} : GenericPoint<float>{0, 0}));
    }
}

TEST(MovingBlock, WaitsTenUpdatesBeforeItsFirstStep) {
    MovingBlock block(0, 0, GenericPoint<float>{3, 0}, "");
    for (int i = 0; i < 10; ++i) {
        block.Update(1);
        EXPECT_EQ(block.displacement, (GenericPoint<float>{0, 0})) << "update " << i + 1;
    }
    block.Update(1);
    EXPECT_EQ(block.box.x, 3);
}

TEST(MovingBlock, ALifetimeEndsItWhenItRunsOut) {
    MovingBlock block(0, 0, GenericPoint<float>{0, 0}, "");
    block.SetDuration(2.5f);
    block.Update(1);
    block.Update(1);
    EXPECT_FALSE(block.IsDead());
    block.Update(0.5f);
    EXPECT_FALSE(block.IsDead()) << "at 0 it has not run out yet";
    block.Update(0.1f);
    EXPECT_TRUE(block.IsDead());
    MovingBlock forever(0, 0, GenericPoint<float>{0, 0}, "");
    for (int i = 0; i < 100; ++i) forever.Update(1);
    EXPECT_FALSE(forever.IsDead()) << "no lifetime was given";
}

}  // namespace
