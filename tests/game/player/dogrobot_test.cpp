// The robot suit: its entry, walking and jumping, the two kinds of boost, and the dog
// climbing out and leaving a block to climb in again.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/heavyranged.h"
#include "game/level/gamelevel.h"
#include "game/player/dogrobot.h"
#include "game/player/genericplayer.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

constexpr float kFloorY = 176;
// Half a pixel above the floor, where a fall clipped in whole steps leaves it: a box
// that touches the floor meets it when it moves sideways too.
constexpr float kRestY = kFloorY - 24.5f;
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

testkit::ArenaPlan Yard() {
    return testkit::ArenaPlan()
        .Size(40, 12)
        .Floor()
        .Player()
        .WideCamera()
        .Pool("DogRobot", 1)
        .Pool("QuickTimeEventBlock", 4, 2)
        .Pool("ConveyourBelt", 2, 2)
        .Pool("MovingBlock", 2, 2)
        .Art("tolvanu_robot.png", 192, 256, kArt)
        .Art("fx dogrobo1.png", 32, 48, kArt);
}

// The suit as the robot block hands it over; the dog inside is shut down unless the test
// keeps it (so that no dog can climb out).
DogRobot* Suit(Arena& arena, float x, bool keepDog = false) {
    DogRobot* suit = arena.Place(DogRobot(x, kRestY));
    Player* dog = arena.Body();
    suit->hp = dog->hp;
    if (!keepDog) dog->Shutdown();
    GameLevel::PlayerInstance = suit;
    return suit;
}

// Past the power-up: fifteen units at dt 1.
DogRobot* ReadySuit(Arena& arena, float x, bool keepDog = false) {
    DogRobot* suit = Suit(arena, x, keepDog);
    arena.sim.Frames(15);
    EXPECT_FALSE(suit->entering);
    return suit;
}

TEST(RobotEntry, ThePowerUpHoldsItsFirstColumnUntilTheEntryTimerHasRunOut) {
    Arena arena(Yard());
    DogRobot* suit = Suit(arena, 100);
    std::vector<int> columns;
    for (int frame = 1; frame <= 14; ++frame) {
        arena.sim.Frame({ActionRight, ActionJump});
        columns.push_back(suit->column);
        ASSERT_TRUE(suit->entering) << "frame " << frame;
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2}));
    EXPECT_FLOAT_EQ(suit->box.x, 100) << "no walking while entering";
    EXPECT_FLOAT_EQ(suit->box.y, kRestY);
    arena.sim.Frame();
    EXPECT_FALSE(suit->entering);
    EXPECT_EQ(suit->row, DogRobot::RowStanding);
    EXPECT_FLOAT_EQ(Camera::speed, 32);
}

TEST(RobotMoves, WalkingIsRefusedWhileAutoRunIsSetButJumpingIsNot) {
    Arena arena(Yard());
    DogRobot* suit = ReadySuit(arena, 100);
    arena.sim.Frames(3, {ActionRight});
    EXPECT_FLOAT_EQ(suit->box.x, 124);
    suit->autoRun = true;
    arena.sim.Frames(3, {ActionRight});
    EXPECT_FLOAT_EQ(suit->box.x, 124);
    arena.sim.Frame({ActionRight, ActionJump});
    EXPECT_FALSE(suit->onGround);
    EXPECT_LT(suit->box.y, kRestY);
}

struct BoostCase {
    const char* name;
    std::set<OVKeyBinds> held;
    std::vector<float> dx;  // the suit's move in each frame from the boost's press on
    std::vector<float> dy;
};

class RobotBoost : public ::testing::TestWithParam<BoostCase> {};

TEST_P(RobotBoost, OneBoostAStayInTheAirSidewaysAtNineteenOrUpFromSixteen) {
    const BoostCase& c = GetParam();
    Arena arena(Yard());
    DogRobot* suit = ReadySuit(arena, 200);
    arena.sim.Frame({ActionJump});
    arena.sim.Frame();
    std::set<OVKeyBinds> pressing = c.held;
    pressing.insert(ActionJump);
    std::vector<float> dx;
    std::vector<float> dy;
    for (size_t frame = 0; frame < c.dx.size(); ++frame) {
        const GenericRect<float> before = suit->box;
        arena.sim.Frame(frame == 0 ? pressing : c.held);
        dx.push_back(suit->box.x - before.x);
        dy.push_back(suit->box.y - before.y);
    }
    EXPECT_EQ(dx, c.dx) << c.name;
    EXPECT_EQ(dy, c.dy) << c.name;
    EXPECT_FALSE(suit->boostArmed);
    // A second press in the same stay in the air does nothing.
    const float speedY = suit->speedY;
    arena.sim.Frame();
    arena.sim.Frame(pressing);
    EXPECT_EQ(suit->boostVelocity, (GenericPoint<float>{0, 0})) << c.name;
    EXPECT_LE(suit->boostTimer, 0) << c.name;
    EXPECT_GT(suit->speedY, speedY) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RobotBoost,
    ::testing::Values(BoostCase{"Right", {ActionRight}, {19, 19, 19, 19, 8}, {0, 0, 0, 0, 3}},
                      BoostCase{"Left", {ActionLeft}, {-19, -19, -19, -19, -8}, {0, 0, 0, 0, 3}},
                      BoostCase{"Up", {}, {0, 0, 0, 0, 0, 0, 0}, {-13.5f, -11, -8.5f, -6, -3.5f, -1, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobotClimbOut, DownAndJumpLetTheDogOutAndLeaveABlockThatWaitsTenUnits) {
    Arena arena(Yard());
    DogRobot* suit = ReadySuit(arena, 100);
    suit->hp = 11;
    const GenericRect<float> at = suit->box;
    arena.sim.Frame({ActionDown, ActionJump});
    EXPECT_TRUE(suit->IsDead());
    EXPECT_EQ(suit->box, at) << "the suit does not move in that frame";
    Player* dog = arena.sim.Body();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(GameLevel::PlayerInstance, dog);
    EXPECT_EQ(dog->hp, 11);
    EXPECT_FALSE(dog->inputLocked);
    EXPECT_LT(dog->vy, -4) << "it jumps out";
    auto blocks = arena.sim.Live<QuickTimeEventBlock>();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->name, "robot");
    EXPECT_FLOAT_EQ(blocks[0]->box.x, at.x);
    EXPECT_GT(blocks[0]->startDelay, 8.9f);
    EXPECT_TRUE(blocks[0]->gravity);
}

TEST(RobotClimbOut, WithNoRoomForTheDogTheSuitStaysThePlayer) {
    Arena arena(Yard());
    DogRobot* suit = ReadySuit(arena, 100, true);
    arena.sim.Frame({ActionDown, ActionJump});
    EXPECT_FALSE(suit->IsDead());
    EXPECT_EQ(GameLevel::PlayerInstance, suit);
    EXPECT_TRUE(arena.sim.Live<QuickTimeEventBlock>().empty());
}

// The suit half a pixel above a carrier at (160, 160) is told of it. On a belt a wall that
// only touches the moved box lets it pass; on a platform touching stops it.
TEST(RobotRiding, TheSuitTakesTheCarriersStepUnlessTheMovedBoxMeetsABlock) {
    struct Case {
        const char* name;
        bool belt;
        std::optional<GenericRect<float>> wall;
        float x;         // where the suit ends up
        float fraction;  // the platform's rider fraction after
    };
    const Case cases[] = {
        {"on a belt", true, std::nullopt, 173, 0},
        {"on a belt, a wall touching the moved box", true, GenericRect<float>{185, 120, 16, 16}, 173, 0},
        {"on a belt, a wall in the moved box", true, GenericRect<float>{184, 120, 16, 16}, 168, 0},
        {"on a platform", false, std::nullopt, 170.25f, 0.25f},
        {"on a platform, a wall touching the moved box", false, GenericRect<float>{182.25f, 120, 16, 16}, 168, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Yard());
        GameObject* carrier = nullptr;
        MovingBlock* platform = nullptr;
        if (c.belt) {
            ConveyourBelt* belt = arena.Place(ConveyourBelt(160, 160, 1, true));
            ASSERT_NE(belt, nullptr);
            belt->Update(1.0f);
            carrier = belt;
        } else {
            platform = arena.Place(MovingBlock(160, 160, {2.25f, 0}, ""));
            ASSERT_NE(platform, nullptr);
            platform->displacement = {2.25f, 0};
            carrier = platform;
        }
        if (c.wall) arena.Wall(*c.wall);
        DogRobot* suit = Suit(arena, 168);
        suit->box.y = 160 - 24.5f;
        suit->NotifyCollision(carrier);
        EXPECT_FLOAT_EQ(suit->box.x, c.x);
        EXPECT_FLOAT_EQ(suit->box.y, 160 - 24.5f);
        if (platform != nullptr) {
            EXPECT_FLOAT_EQ(platform->riderFraction, c.fraction);
        }
    }
}

TEST(RobotRiding, TheSuitStandingOnARunningBeltIsCarriedAlong) {
    Arena arena(Yard());
    ConveyourBelt* belt = arena.Place(ConveyourBelt(160, 160, 20, true));
    ASSERT_NE(belt, nullptr);
    DogRobot* suit = Suit(arena, 168);
    suit->box.y = 120;
    arena.sim.Frames(20);
    ASSERT_FALSE(suit->entering);
    EXPECT_NEAR(suit->box.y + suit->box.h, 160, 1.01f) << "standing on the belt";
    const float x = suit->box.x;
    arena.sim.Frames(4);
    EXPECT_NEAR(suit->box.x, x + 20, 0.01f);
}

// The big gunner stands on the floor with its top two pixels below the suit's: walked
// into, it is still drawn behind the suit.
TEST(RobotLooks, TheSuitIsDrawnOverTheGunnerItWalksInto) {
    constexpr uint32_t kGunnerArt = testkit::Pack(199, 9, 99);
    testkit::ArenaPlan plan = Yard();
    plan.Pool("HeavyRanged", 1).Art("robot ranged big.png", 192, 192, kGunnerArt);
    Arena arena(plan);
    DogRobot* suit = ReadySuit(arena, 100);
    HeavyRanged* gunner = arena.Place(HeavyRanged(124, kFloorY - 16, 4));
    ASSERT_NE(gunner, nullptr);
    arena.sim.Frames(6, {ActionRight});
    ASSERT_LT(gunner->box.x, suit->box.x + suit->box.w) << "the suit walked into the gunner";
    ASSERT_GT(static_cast<int>(gunner->box.y), static_cast<int>(suit->box.y)) << "the gunner's top is lower";
    const GenericRect<int> view{0, 64, 160, 144};
    uint32_t seen = 0;
    {
        testkit::ScreenTarget screen;
        ASSERT_NE(screen.renderer, nullptr);
        Camera::pos = view;
        screen.Clear();
        arena.sim.Level()->Render();
        // Inside both boxes: the suit's right half over the gunner's left edge.
        const float x = (gunner->box.x + suit->box.x + suit->box.w) / 2;
        const float y = gunner->box.y + 8;
        seen = screen.Pixel(static_cast<int>(x) - view.x, static_cast<int>(y) - view.y) | 0xFF000000u;
    }
    EXPECT_EQ(seen, kArt) << std::hex << seen;
}

TEST(RobotBody, ThePrototypeIsDeadAndNothingHurtsTheSuit) {
    DogRobot prototype;
    EXPECT_TRUE(prototype.IsDead());
    Arena arena(Yard());
    DogRobot* suit = ReadySuit(arena, 100);
    suit->NotifyDamage(nullptr, 129);
    EXPECT_EQ(suit->hp, 20);
}

}  // namespace
