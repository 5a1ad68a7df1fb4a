// The bike: its grace before it can crash, the sensor ahead of it, jumping, and the ramp
// that throws the dog off and ends in the bike's explosion.
#include <gtest/gtest.h>

#include <string>

#include "game/level/gamelevel.h"
#include "game/player/bikeplayer.h"
#include "game/player/genericplayer.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"

namespace {

using testkit::Arena;

// The floor's top; the bike's box is 24 high.
constexpr float kFloorY = 176;
constexpr float kRestY = kFloorY - 24;
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

testkit::ArenaPlan Road() {
    return testkit::ArenaPlan()
        .Size(40, 12)
        .Floor()
        .Player()
        .WideCamera()
        .Pool("BikePlayer", 1)
        .Art("tolvanu_moto.png", 64, 128, kArt)
        .Art("fumacinha_moto.png", 64, 16, kArt)
        .Art("fx explosao peq.png", 12, 1, kArt)
        .Art("doge death.png", 16, 32, kArt);
}

// The bike as the bike scene hands it over: the body, with the dog shut down unless the
// test keeps it (a full pool for the dog the ramp throws off).
BikePlayer* Mount(Arena& arena, float x, bool keepDog = false) {
    BikePlayer* bike = arena.Place(BikePlayer(x, kRestY));
    Player* dog = arena.Body();
    bike->hp = dog->hp;
    if (!keepDog) dog->Shutdown();
    GameLevel::PlayerInstance = bike;
    return bike;
}

CollisionBlock* WallAt(Arena& arena, float x) { return arena.Wall({x, kFloorY - 16, 16, 16}); }

struct GraceCase {
    const char* name;
    float dt;
    int heldFrames;  // frames with autoRun set before the ride
    int rollFrames;  // frames of the scripted roll before the ride
    int alive;       // riding frames the bike lives through against the wall
};

class BikeGrace : public ::testing::TestWithParam<GraceCase> {};

TEST_P(BikeGrace, AWallAheadCrashesTheBikeOnlyOnceItsTwentyUnitsOfRidingHaveRunOut) {
    const GraceCase& c = GetParam();
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 100);
    bike->autoRun = c.heldFrames > 0;
    arena.sim.Frames(c.heldFrames, {}, c.dt);
    bike->autoRun = false;
    bike->rideMode = BikePlayer::ScriptedRoll;
    arena.sim.Frames(c.rollFrames, {}, c.dt);
    EXPECT_FLOAT_EQ(bike->crashGrace, 20) << "holding and rolling do not count";
    bike->rideMode = 2;
    WallAt(arena, bike->box.x + 24);
    arena.sim.Frames(c.alive, {}, c.dt);
    ASSERT_GT(bike->hp, 0) << c.name;
    arena.sim.Frame({}, c.dt);
    EXPECT_LE(bike->hp, 0) << c.name;
    EXPECT_EQ(arena.Particles("doge death.png").size(), 1u) << "the rider is thrown off once";
}

INSTANTIATE_TEST_SUITE_P(Cases, BikeGrace,
                         ::testing::Values(GraceCase{"Plain", 1.0f, 0, 0, 20}, GraceCase{"HalfSteps", 0.5f, 0, 0, 40},
                                           GraceCase{"HeldFirst", 1.0f, 15, 0, 20},
                                           GraceCase{"RolledFirst", 1.0f, 0, 5, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SensorCase {
    const char* name;
    std::vector<float> walls;  // left edges, from the bike's x
    int riders;                // KillBike runs
};

class BikeSensor : public ::testing::TestWithParam<SensorCase> {};

// A bike that stands (speed 0) and has no grace left: the sensor alone decides.
TEST_P(BikeSensor, EachWallInTheTenPixelsAheadRunsTheCrashOnce) {
    const SensorCase& c = GetParam();
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 100);
    GenericPlayer::Storage[1] = 0;
    arena.sim.Frames(2);
    ASSERT_TRUE(bike->onGround);
    EXPECT_FLOAT_EQ(bike->frontSensor.x, 121);
    EXPECT_FLOAT_EQ(bike->frontSensor.y, bike->box.y + 11);
    EXPECT_FLOAT_EQ(bike->frontSensor.w, 10);
    bike->crashGrace = 0;
    for (float at : c.walls) WallAt(arena, 100 + at);
    arena.sim.Frame();
    EXPECT_EQ(bike->hp <= 0, c.riders > 0) << c.name;
    EXPECT_EQ(arena.Particles("doge death.png").size(), static_cast<size_t>(c.riders)) << c.name;
    EXPECT_EQ(arena.Particles("fx explosao peq.png").size(), static_cast<size_t>(3 * c.riders)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BikeSensor,
                         ::testing::Values(SensorCase{"Touching", {31}, 1}, SensorCase{"Inside", {26}, 1},
                                           SensorCase{"OnePixelBeyond", {32}, 0},
                                           SensorCase{"TwoWalls", {22, 30}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BikeRide, HoldingJumpHopsAgainAtEveryLandingUnlessTheBodyIsHidden) {
    for (const bool hidden : {false, true}) {
        Arena arena(Road());
        BikePlayer* bike = Mount(arena, 32);
        GenericPlayer::Storage[1] = 0;
        bike->hideBody = hidden;
        int jumps = 0;
        bool rising = false;
        for (int frame = 0; frame < 60; ++frame) {
            arena.sim.Frame({ActionJump});
            if (bike->speedY < 0 && !rising) ++jumps;
            rising = bike->speedY < 0;
        }
        if (hidden) {
            EXPECT_EQ(jumps, 0);
        } else {
            EXPECT_GE(jumps, 3);
        }
        EXPECT_TRUE(bike->onGround || !hidden) << "gravity still holds a hidden bike down";
    }
}

TEST(BikeRide, TheCameraLeadGrowsToFortyFourOnceTheBikeIsDown) {
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 32);
    GenericPlayer::Storage[1] = 0;
    arena.sim.Frames(16);
    EXPECT_TRUE(bike->leadDone);
    EXPECT_FLOAT_EQ(bike->cameraLead, 44);
    EXPECT_EQ(Camera::Offset_x, 44);
}

TEST(BikeRamp, TheClimbThrowsAFreshDogThatRunsOnItsOwn) {
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 32);
    GenericPlayer::Storage[1] = 0;
    arena.sim.Frames(2);
    bike->hp = 13;
    const GenericPoint<float> start{bike->box.x, bike->box.y};
    bike->ForceRamp();
    arena.sim.Frames(5);
    EXPECT_FLOAT_EQ(bike->box.x, start.x + 75);
    EXPECT_FLOAT_EQ(bike->box.y, start.y - 75);
    EXPECT_EQ(bike->rampPhase, BikePlayer::RampThrow);
    arena.sim.Frame();
    Player* dog = arena.sim.Body();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(GameLevel::PlayerInstance, dog);
    EXPECT_TRUE(dog->autoRun);
    EXPECT_FALSE(dog->solid);
    EXPECT_EQ(dog->hp, 13);
    EXPECT_EQ(bike->row, BikePlayer::RowRiderless);
    EXPECT_FALSE(bike->solid);
    EXPECT_EQ(bike->rampPhase, BikePlayer::RampFlight);
}

TEST(BikeRamp, AThrowWithNoRoomForTheDogIsTriedAgainEachFrameWithTheBikeHeldInTheAir) {
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 32, true);
    arena.sim.Frames(2);
    bike->ForceRamp();
    arena.sim.Frames(5);
    const GenericRect<float> held = bike->box;
    arena.sim.log.Clear();
    arena.sim.Frames(3);
    EXPECT_EQ(arena.sim.log.Count("fATAL ERROR."), 3);
    EXPECT_EQ(bike->box, held);
    EXPECT_EQ(bike->rampPhase, BikePlayer::RampThrow);
    arena.Body()->Kill();
    arena.sim.Frame();
    EXPECT_EQ(bike->rampPhase, BikePlayer::RampFlight);
    ASSERT_NE(GameLevel::PlayerInstance, bike);
    EXPECT_TRUE(GameLevel::PlayerInstance->autoRun);
}

TEST(BikeRamp, TheRiderlessBikeBlowsUpWhereItComesDown) {
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 32);
    GenericPlayer::Storage[1] = 0;
    arena.sim.Frames(2);
    bike->ForceRamp();
    int frames = 0;
    while (!bike->IsDead() && frames < 80) {
        arena.sim.Frame();
        ++frames;
    }
    EXPECT_TRUE(bike->IsDead());
    EXPECT_EQ(bike->rampPhase, BikePlayer::RampFall);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:boom.wav"), 1);
    EXPECT_EQ(GameLevel::PlayerInstance, arena.sim.Body()) << "the thrown dog plays on";
}

// The riderless bike falling 60 above the floor: a wall at its front after its step, or
// the floor at its wheels, stops a probe whole and blows it up in that frame; a probe
// only shortened, or open air, does not.
TEST(BikeRamp, TheFallBlowsUpOnABlockingProbeOnEitherAxis) {
    struct Case {
        const char* name;
        float wallGap;  // from the bike's front after its step; -1: no wall
        float aboveFloor;
        bool blows;
    };
    const Case cases[] = {
        {"open air", -1, 60, false},
        {"a wall at its front", 0, 60, true},
        {"a wall that only shortens the probe", 2, 60, false},
        {"the floor below", -1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Road());
        BikePlayer* bike = Mount(arena, 100);
        if (c.wallGap >= 0) arena.Wall({100 + 9.5f + bike->box.w + c.wallGap, kRestY - c.aboveFloor - 8, 16, 48});
        bike->box.y = kRestY - c.aboveFloor;
        bike->rampMode = true;
        bike->rampPhase = BikePlayer::RampFall;
        bike->speedY = 0;
        bike->solid = false;
        const float x = bike->box.x;
        bike->Update(1.0f);
        EXPECT_FLOAT_EQ(bike->box.x, x + 9.5f) << "the fall's own step comes first";
        EXPECT_EQ(bike->IsDead(), c.blows);
        EXPECT_EQ(arena.sim.record.Played("tolvanu:boom.wav"), c.blows ? 1 : 0);
    }
}

TEST(BikeBody, ThePrototypeIsDeadAndNothingHurtsTheBike) {
    BikePlayer prototype;
    EXPECT_TRUE(prototype.IsDead());
    Arena arena(Road());
    BikePlayer* bike = Mount(arena, 32);
    bike->NotifyDamage(nullptr, 999);
    EXPECT_EQ(bike->hp, 20);
    EXPECT_FLOAT_EQ(GenericPlayer::Storage[1], 14);
}

}  // namespace
