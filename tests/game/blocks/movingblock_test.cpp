// The moving platform: its kinds, the ten still updates, turning at blocks at most once a
// unit with the old step still published, the floater's rise (solid at its fourth frame,
// 1984 to a player caught inside) and its vanishing at a block, the lifetime, the player
// shoved along its way only on screen and never along no way, its drawing with the
// rider's fraction, and a monster standing on it carried along, writing its fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/camera.h"
#include "game/blocks/movingblock.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

TEST(MovingBlock, KindsGiveTheBoxAndWhetherItStartsSolid) {
    struct Case {
        const char* kind;
        float width;
        bool solid;
        int state;
    };
    const Case cases[] = {{"", 32, true, MovingBlock::StateMoving},
                          {"small", 16, true, MovingBlock::StateMoving},
                          {"floater", 32, false, MovingBlock::StateFloating}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MovingBlock block(16, 32, GenericPoint<float>{2, -1}, c.kind);
        EXPECT_EQ(block.box, (GenericRect<float>{16, 32, c.width, 8}));
        EXPECT_EQ(block.solid, c.solid);
        EXPECT_EQ(block.state, c.state);
        EXPECT_FALSE(block.IsDead());
        for (int i = 0; i < 11; ++i) block.Update(0.5f);
        EXPECT_EQ(block.box.x, 17) << "the floater floats on its way too";
        EXPECT_EQ(block.displacement, (GenericPoint<float>{1, -0.5f}));
    }
    EXPECT_TRUE(MovingBlock().IsDead());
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

TEST(MovingBlock, ALifetimeEndsInTheVanishingThatLastsSixUnits) {
    struct Case {
        float duration;
        float vanishesAt;  // -1: never
    };
    const Case cases[] = {{2.5f, 3.0f}, {0, 1.0f}, {-1.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        MovingBlock block(0, 0, GenericPoint<float>{0, 0}, "");
        block.SetDuration(c.duration);
        float vanishing = -1;
        float gone = -1;
        for (float time = 1; time <= 20 && gone < 0; time += 1) {
            block.Update(1);
            if (vanishing < 0 && block.state == MovingBlock::StateVanishing) vanishing = time;
            if (block.IsDead()) gone = time;
        }
        EXPECT_EQ(vanishing, c.vanishesAt);
        // The sprite's first step is taken in the update that starts the vanishing.
        EXPECT_EQ(gone, c.vanishesAt < 0 ? -1 : c.vanishesAt + 5);
    }
    MovingBlock cancelled(0, 0, GenericPoint<float>{0, 0}, "");
    cancelled.SetDuration(2);
    cancelled.Update(1);
    cancelled.SetDuration(-1);
    for (int i = 0; i < 20; ++i) cancelled.Update(1);
    EXPECT_EQ(cancelled.state, MovingBlock::StateMoving);
}

TEST(MovingBlock, AVanishingPlatformStopsBeingSolidAtItsFourthFrame) {
    MovingBlock block(0, 0, GenericPoint<float>{0, 0}, "");
    block.SetDuration(0);
    std::vector<bool> solid;
    while (!block.IsDead()) {
        block.Update(1);
        solid.push_back(block.solid);
    }
    EXPECT_EQ(solid, (std::vector<bool>{true, true, false, false, false, false}));
}

// A room with walls at both ends of a corridor, in which platforms travel.
testkit::ArenaPlan Corridor(bool player = false) {
    testkit::ArenaPlan plan = testkit::ArenaPlan().Size(12, 8).Pool("MovingBlock", 6, 2).Monsters(2).WideCamera();
    if (player) plan.Floor().Player();
    return plan;
}

TEST(MovingBlock, TurnsAtABlockAtMostOnceAUnitAndPublishesTheOldStepThen) {
    Arena arena(Corridor());
    arena.Wall({100, 40, 16, 16});
    MovingBlock* block = arena.Place(MovingBlock(60, 44, GenericPoint<float>{4, 0}, ""));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i) block->Update(1);
    std::vector<float> steps;
    std::vector<float> velocities;
    for (int i = 0; i < 6; ++i) {
        block->Update(1);
        steps.push_back(block->displacement.x);
        velocities.push_back(block->velocity.x);
    }
    // At x 64 its box moved by 4 touches the wall (96 + 4 = 100): it turns, yet makes
    // that update's step, shortened, and publishes it whole.
    EXPECT_EQ(steps, (std::vector<float>{4, 4, -4, -4, -4, -4}));
    EXPECT_EQ(velocities, (std::vector<float>{4, -4, -4, -4, -4, -4}));
    EXPECT_LE(block->box.x + block->box.w, 100) << "its own step stops short of the wall";
}

TEST(MovingBlock, AtAWallFromTheStartItTurnsAtOnceAndAgainEveryUnit) {
    Arena arena(Corridor());
    arena.Wall({92, 40, 16, 16});
    MovingBlock* block = arena.Place(MovingBlock(60, 44, GenericPoint<float>{0, 0}, ""));
    ASSERT_NE(block, nullptr);
    std::vector<int> turns;
    for (int i = 1; i <= 5; ++i) {
        block->Update(0.5f);
        if (block->reverseCooldown == 1.0f) turns.push_back(i);
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 3, 5}));
}

TEST(MovingBlock, TwoPlatformsThatMeetBothTurn) {
    Arena arena(Corridor());
    MovingBlock* a = arena.Place(MovingBlock(20, 44, GenericPoint<float>{4, 0}, ""));
    MovingBlock* b = arena.Place(MovingBlock(60, 44, GenericPoint<float>{-4, 0}, ""));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 20; ++i) {
        a->Update(1);
        b->Update(1);
    }
    EXPECT_LT(a->velocity.x, 0);
    EXPECT_GT(b->velocity.x, 0);
}

TEST(MovingBlock, AFloaterTurnsSolidAtItsFourthFrameAndBurnsAPlayerCaughtInsideOnce) {
    struct Case {
        const char* where;
        GenericPoint<float> at;
        bool burnt;
    };
    const Case cases[] = {
        {"inside", {70, 40}, true}, {"touching its top", {70, 28}, true}, {"a pixel above", {70, 27}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Arena arena(Corridor(true));
        MovingBlock* floater = arena.Place(MovingBlock(64, 44, GenericPoint<float>{0, 0}, "floater"));
        ASSERT_NE(floater, nullptr);
        Player* body = arena.PlaceBody(c.at.x, c.at.y);
        for (int i = 0; i < 2; ++i) floater->Update(1);
        EXPECT_FALSE(floater->solid);
        EXPECT_EQ(body->hp, 20);
        floater->Update(1);
        EXPECT_TRUE(floater->solid) << "3.0 after it was made";
        EXPECT_EQ(body->hp <= 0, c.burnt);
        body->hp = 20;
        for (int i = 0; i < 10; ++i) floater->Update(1);
        EXPECT_EQ(body->hp, 20) << "only the rise burns";
        EXPECT_EQ(floater->state, MovingBlock::StateFloating);
    }
}

TEST(MovingBlock, AFloaterVanishesWhereItMeetsABlock) {
    Arena arena(Corridor());
    arena.Wall({120, 40, 16, 16});
    MovingBlock* floater = arena.Place(MovingBlock(64, 44, GenericPoint<float>{3, 0}, "floater"));
    ASSERT_NE(floater, nullptr);
    int updates = 0;
    while (floater->state != MovingBlock::StateVanishing && updates < 100) {
        floater->Update(1);
        ++updates;
    }
    ASSERT_EQ(floater->state, MovingBlock::StateVanishing);
    EXPECT_EQ(floater->velocity, (GenericPoint<float>{0, 0}));
    const float x = floater->box.x;
    for (int i = 0; i < 3; ++i) floater->Update(1);
    EXPECT_EQ(floater->box.x, x) << "it vanishes where it stands";
    for (int i = 0; i < 10 && !floater->IsDead(); ++i) floater->Update(1);
    EXPECT_TRUE(floater->IsDead());
}

TEST(MovingBlock, ShovesThePlayerAlongItsWayOnlyOnScreenAndNeverAlongNoWay) {
    struct Case {
        const char* name;
        GenericPoint<float> velocity;
        bool onScreen;
        float x;  // the body's x after one update
    };
    const Case cases[] = {
        {"moving right, on screen", {4, 0}, true, 98},
        {"moving right, off screen", {4, 0}, false, 90},
        {"standing still", {0, 0}, true, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Corridor(true));
        MovingBlock* block = arena.Place(MovingBlock(64, 44, c.velocity, ""));
        ASSERT_NE(block, nullptr);
        Player* body = arena.PlaceBody(90, 40);
        if (!c.onScreen) Camera::pos = GenericRect<int>{600, 0, 160, 144};
        block->Update(1);
        EXPECT_FLOAT_EQ(body->box.x, c.x);
        EXPECT_EQ(body->box.y, 40);
    }
}

class PlatformDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        screen.emplace();
        block = arena.Place(MovingBlock(20, 30, GenericPoint<float>{0, 0}, ""));
        ASSERT_NE(block, nullptr);
        block->sprite = arena.Sheet("plataformaa02.png", 32, 8, {{kColour}});
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
    }
    static constexpr uint32_t kColour = testkit::Pack(200, 60, 60);
    static constexpr uint32_t kClear = testkit::Pack(0, 0, 0);
    Arena arena{testkit::ArenaPlan().Pool("MovingBlock", 2, 2)};
    MovingBlock* block = nullptr;
    std::optional<testkit::ScreenTarget> screen;
};

TEST_F(PlatformDrawing, TakesTheRidersFractionOffItsXOnce) {
    block->box.x = 20.5f;
    block->riderFraction = 0.75f;
    screen->Clear();
    block->Render();
    EXPECT_EQ(screen->Pixel(19, 30), kColour) << "20.5 - 0.75 truncates to 19";
    EXPECT_EQ(block->riderFraction, 0);
    screen->Clear();
    block->Render();
    EXPECT_EQ(screen->Pixel(19, 30), kClear);
    EXPECT_EQ(screen->Pixel(20, 30), kColour);
}

// The leftmost column of the row that shows the colour, or -1.
int LeftEdge(testkit::ScreenTarget& screen, int row, uint32_t colour) {
    for (int x = 0; x < 160; ++x)
        if (screen.Pixel(x, row) == colour) return x;
    return -1;
}

// The platform starts half a pixel off the grid and moves 1.25 a unit; the dog riding it
// writes its own fraction, so the platform is drawn the same whole pixels from the dog
// in every frame, as both move alike.
TEST(MovingBlockRider, TheDogCarriedAtAFractionKeepsThePlatformDrawnInStepWithIt) {
    Arena arena(Corridor(true));
    MovingBlock* block = arena.Place(MovingBlock(40, 80, GenericPoint<float>{1.25f, 0}, ""));
    ASSERT_NE(block, nullptr);
    block->box.x = 40.5f;
    constexpr uint32_t kColour = testkit::Pack(200, 60, 60);
    block->sprite = arena.Sheet("plataformaa02.png", 32, 8, {{kColour}});
    Player* dog = arena.PlaceBody(50, 63);
    PoolManager& pools = arena.sim.Pools();
    for (int i = 0; i < 12; ++i) pools.Update(1.0f);
    testkit::ScreenTarget screen;
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    std::vector<int> offsets;
    for (int frame = 0; frame < 6; ++frame) {
        const float dogX = dog->box.x;
        pools.Update(1.0f);
        ASSERT_FLOAT_EQ(dog->box.x - dogX, 1.25f) << "carried, frame " << frame;
        EXPECT_FLOAT_EQ(block->riderFraction, dog->box.x - std::trunc(dog->box.x));
        screen.Clear();
        block->Render();
        offsets.push_back(static_cast<int>(dog->box.x) - LeftEdge(screen, 82, kColour));
    }
    // Drawn at their own whole pixels alone, the two would drift a pixel apart and back.
    EXPECT_EQ(offsets, std::vector<int>(6, offsets.front()));
}

TEST(MovingBlockRider, AMonsterStandingOnAPlatformIsCarriedWithIt) {
    Arena arena(Corridor(true));
    MovingBlock* block = arena.Place(MovingBlock(60, 80, GenericPoint<float>{3, 0}, ""));
    ASSERT_NE(block, nullptr);
    testkit::JournalMonster* monster = arena.Monster({66, 56, 12, 24});
    ASSERT_NE(monster, nullptr);
    monster->ledgeCheck = false;
    arena.sim.Frames(12);
    const float startX = monster->box.x;
    const float blockX = block->box.x;
    arena.sim.Frames(10);
    EXPECT_FLOAT_EQ(block->box.x - blockX, 30);
    EXPECT_FLOAT_EQ(monster->box.x - startX, 30) << "carried the whole way";
    EXPECT_LE(monster->box.y + monster->box.h, block->box.y);
    EXPECT_GT(monster->box.y + monster->box.h, block->box.y - 2) << "standing on it";
}

TEST(MovingBlockRider, AMonsterIsNotCarriedIntoAWallAndSetsTheDrawingFraction) {
    Arena arena(Corridor(true));
    MovingBlock* block = arena.Place(MovingBlock(60, 80, GenericPoint<float>{4, 0}, ""));
    testkit::JournalMonster* monster = arena.Monster({66, 55.5f, 12, 24});
    CollisionBlock* wall = arena.Wall({79, 40, 16, 16});
    ASSERT_NE(block, nullptr);
    ASSERT_NE(monster, nullptr);
    block->displacement = {4, 0};
    monster->NotifyCollision(block);
    EXPECT_EQ(monster->box.x, 66) << "the carried box would touch the wall";
    wall->Kill();
    // Off the grid, the block's x tells the rules apart: the fraction of the carried x is
    // 0.25, that of the carried x less the block's would be 0.75.
    block->box.x = 60.5f;
    block->displacement = {2.25f, 0};
    monster->NotifyCollision(block);
    EXPECT_FLOAT_EQ(monster->box.x, 68.25f);
    EXPECT_FLOAT_EQ(block->riderFraction, 0.25f) << "the carried x past its whole pixels";
}

// As the dog does, a monster carried by a platform a quarter off the grid writes its own
// fraction: the platform is drawn the same whole pixels from it in every frame.
TEST(MovingBlockRider, AMonsterCarriedAtAFractionKeepsThePlatformDrawnInStepWithIt) {
    Arena arena(Corridor(true));
    MovingBlock* block = arena.Place(MovingBlock(40, 80, GenericPoint<float>{1.25f, 0}, ""));
    ASSERT_NE(block, nullptr);
    block->box.x = 40.25f;
    constexpr uint32_t kColour = testkit::Pack(200, 60, 60);
    block->sprite = arena.Sheet("plataformaa02.png", 32, 8, {{kColour}});
    testkit::JournalMonster* monster = arena.Monster({46, 56, 12, 24});
    ASSERT_NE(monster, nullptr);
    monster->ledgeCheck = false;
    PoolManager& pools = arena.sim.Pools();
    for (int i = 0; i < 12; ++i) pools.Update(1.0f);
    testkit::ScreenTarget screen;
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    std::vector<int> offsets;
    for (int frame = 0; frame < 8; ++frame) {
        const float monsterX = monster->box.x;
        pools.Update(1.0f);
        ASSERT_FLOAT_EQ(monster->box.x - monsterX, 1.25f) << "carried, frame " << frame;
        EXPECT_FLOAT_EQ(block->riderFraction, monster->box.x - std::trunc(monster->box.x));
        screen.Clear();
        block->Render();
        offsets.push_back(static_cast<int>(monster->box.x) - LeftEdge(screen, 82, kColour));
    }
    EXPECT_EQ(offsets, std::vector<int>(8, offsets.front()));
}

}  // namespace
