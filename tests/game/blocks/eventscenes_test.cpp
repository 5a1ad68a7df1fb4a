// The event block's scenes and built-in handlers: walls that a named event breaks, the
// ramp, the fly-by's missiles, the parked robot suit and the lava wall, and the fall and
// start delay that they share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamerand.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/missile.h"
#include "game/level/gamelevel.h"
#include "game/player/bikeplayer.h"
#include "game/player/dogrobot.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"

namespace {

using testkit::Arena;

constexpr float kFloorY = 176;
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

testkit::ArenaPlan Stage() {
    return testkit::ArenaPlan()
        .Size(40, 12)
        .Floor()
        .Player()
        .WideCamera()
        .Pool("QuickTimeEventBlock", 8, 2)
        .Pool("MovingBlock", 2, 2)
        .Pool("DogRobot", 1)
        .Pool("BikePlayer", 1)
        .Pool("Missile", 16)
        .Art("brokenbox1.png", 32, 32, kArt)
        .Art("brokenbox2.png", 32, 32, kArt)
        .Art("tolvanu_robot.png", 192, 256, kArt)
        .Art("lavawall.png", 128, 32, kArt)
        .Art("blastbear/blastbear.png", 192, 576, kArt)
        .Art("fx explosao peq.png", 12, 1, kArt);
}

QuickTimeEventBlock* Block(Arena& arena, int x, int y, const std::string& name) {
    return arena.Place(QuickTimeEventBlock(x, y, name));
}

class EventWalls : public ::testing::Test {
protected:
    void SetUp() override { QuickTimeEventBlock::g_event.clear(); }
    void TearDown() override { QuickTimeEventBlock::g_event.clear(); }
    Arena arena{Stage()};
};

struct WallCase {
    const char* name;
    std::vector<int> bursts;  // the frames (dt 1) of the bursts; the last one fells the wall
    bool solidBefore;
    int echoes;
};

class WallTimeline : public EventWalls, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTimeline, TheEventStartsTheCountdownAndTheLastBurstFellsTheWall) {
    const WallCase& c = GetParam();
    QuickTimeEventBlock* wall = Block(arena, 300, 144, c.name);
    EXPECT_EQ(wall->solid, c.solidBefore);
    EXPECT_EQ(wall->sprite.GetClip().x, 0);
    QuickTimeEventBlock::g_event = c.name;
    std::vector<int> bursts;
    int left = -1;
    for (int frame = 1; frame <= 14; ++frame) {
        arena.sim.Frame();
        if (frame == 1) {
            EXPECT_TRUE(QuickTimeEventBlock::g_event.empty()) << "the wall takes the event";
        }
        if (wall->storeInt != left && left >= 0) bursts.push_back(frame);
        left = wall->storeInt;
    }
    EXPECT_EQ(bursts, c.bursts) << c.name;
    EXPECT_EQ(wall->stateId, 2);
    EXPECT_FALSE(wall->solid);
    EXPECT_EQ(wall->sprite.GetClip().x, 16) << "the broken picture";
    EXPECT_EQ(arena.sim.record.Played("tolvanu:echo2.wav"), c.echoes);
}

INSTANTIATE_TEST_SUITE_P(Cases, WallTimeline,
                         ::testing::Values(WallCase{"wall1", {4, 7, 10}, true, 0}, WallCase{"wall2", {2, 5, 8, 11}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventWalls, OneEventBreaksOnlyTheFirstWallAndABrokenWallSeeingItAgainStartsOver) {
    QuickTimeEventBlock* first = Block(arena, 300, 144, "wall1");
    QuickTimeEventBlock* second = Block(arena, 320, 144, "wall1");
    QuickTimeEventBlock::g_event = "wall1";
    arena.sim.Frames(12);
    EXPECT_EQ(first->stateId, 2);
    EXPECT_EQ(second->stateId, 0);
    EXPECT_TRUE(second->solid);
    QuickTimeEventBlock::g_event = "wall1";
    arena.sim.Frame();
    EXPECT_EQ(first->stateId, 1) << "the broken wall bursts again";
    EXPECT_EQ(first->storeInt, 3);
    EXPECT_EQ(second->stateId, 0);
}

TEST(EventRamp, ARampTouchedByTheDogOnlyDiesOneTouchedByTheBikeSendsItUp) {
    Arena arena(Stage());
    Player* dog = arena.Body();
    QuickTimeEventBlock* ramp = Block(arena, static_cast<int>(dog->box.x), static_cast<int>(dog->box.y), "ramp");
    arena.sim.Frame();
    EXPECT_TRUE(ramp->IsDead());

    BikePlayer* bike = arena.Place(BikePlayer(100, kFloorY - 24));
    dog->Shutdown();
    GameLevel::PlayerInstance = bike;
    QuickTimeEventBlock* second = Block(arena, 110, static_cast<int>(kFloorY - 16), "ramp");
    arena.sim.Frame();
    EXPECT_TRUE(second->IsDead());
    EXPECT_TRUE(bike->rampMode);
}

TEST(EventFlyBy, TheFigureTrailsTheBodyAndFiresEveryTwoUnitsOnceItIsThirtyTwoPixelsOn) {
    Arena arena(Stage());
    GenericPlayer body;
    body.box = {200, 152, 16, 24};
    GameLevel::PlayerInstance = &body;
    QuickTimeEventBlock* flyBy = Block(arena, 200, 160, "blastbear");
    flyBy->Update(1.0f);
    ASSERT_EQ(flyBy->stateId, 1);
    EXPECT_TRUE(body.hideBody) << "the bike cannot jump while the figure flies";
    EXPECT_FLOAT_EQ(flyBy->box.y, 160 - 74);
    std::vector<int> fired;
    std::vector<int> offsets;
    for (int frame = 1; frame <= 40 && !flyBy->IsDead(); ++frame) {
        body.box.x += 14;
        const size_t before = arena.sim.Live<Missile>().size();
        flyBy->Update(1.0f);
        offsets.push_back(flyBy->ExtraX);
        if (arena.sim.Live<Missile>().size() > before) fired.push_back(flyBy->ExtraX);
    }
    const std::vector<Missile*> missiles = arena.sim.Live<Missile>();
    GameLevel::PlayerInstance = nullptr;
    ASSERT_FALSE(fired.empty());
    EXPECT_GT(fired.front(), 31);
    for (size_t i = 1; i < fired.size(); ++i)
        EXPECT_NEAR(fired[i] - fired[i - 1], 2 * 0.8 * 14, 1) << "one missile every two units";
    EXPECT_TRUE(flyBy->IsDead()) << "gone once the offset passes 255";
    EXPECT_GT(offsets.back(), 255);
    ASSERT_EQ(missiles.size(), fired.size());
    EXPECT_EQ(missiles.front()->shooter, flyBy);
    EXPECT_EQ(missiles.front()->target, &body) << "each homes on the current body";
    EXPECT_FLOAT_EQ(missiles.front()->steer.x, 13);
    EXPECT_FLOAT_EQ(missiles.front()->steer.y, 23);
    EXPECT_FLOAT_EQ(missiles.front()->heading, 0.785375f);
}

// A robot block on the floor, its picture loaded.
QuickTimeEventBlock* ParkedSuit(Arena& arena, int x) {
    QuickTimeEventBlock* robot = Block(arena, x, static_cast<int>(kFloorY - 16), "robot");
    EXPECT_TRUE(robot->gravity);
    EXPECT_EQ(robot->hasPerspective(), -999);
    return robot;
}

template <class Test>
bool RunFor(Arena& arena, Test test, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (test()) return true;
        arena.sim.Frame();
    }
    return test();
}

TEST(EventRobot, ADogDroppingOnTheSuitFromAboveClimbsIn) {
    Arena arena(Stage());
    QuickTimeEventBlock* robot = ParkedSuit(arena, 160);
    arena.sim.Frame();
    arena.PlaceBody(164, kFloorY - 16 - 40);
    ASSERT_TRUE(RunFor(arena, [&] { return !arena.sim.Live<DogRobot>().empty(); }, 80));
    DogRobot* suit = arena.sim.Live<DogRobot>().front();
    EXPECT_EQ(GameLevel::PlayerInstance, suit);
    EXPECT_TRUE(robot->IsDead());
    EXPECT_EQ(arena.sim.Body(), nullptr) << "the dog is inside";
    EXPECT_FLOAT_EQ(suit->box.x, robot->box.x + 1);
}

TEST(EventRobot, AContactThatBeganAtTheSideKeepsTheEntryLockedUntilTheDogStepsOff) {
    Arena arena(Stage());
    QuickTimeEventBlock* robot = ParkedSuit(arena, 160);
    arena.sim.Frame();
    // Standing against its left side: a contact from the side.
    arena.PlaceBody(152, kFloorY - 16);
    arena.sim.Frames(3);
    EXPECT_EQ(robot->storeInt, 0) << "unlocked again by the update, but the apart flag is gone";
    EXPECT_FALSE(robot->sceneFlag);
    // Lifted onto the top without the boxes ever parting: no entry.
    arena.PlaceBody(164, kFloorY - 32);
    arena.sim.Frames(10);
    EXPECT_EQ(robot->stateId, 0);
    EXPECT_FALSE(robot->IsDead());
}

TEST(EventRobot, NeitherTheBikeNorTheSuitClimbsIn) {
    Arena arena(Stage());
    QuickTimeEventBlock* robot = ParkedSuit(arena, 160);
    arena.sim.Frame();
    BikePlayer* bike = arena.Place(BikePlayer(158, kFloorY - 16 - 40));
    bike->autoRun = true;
    arena.Body()->Shutdown();
    GameLevel::PlayerInstance = bike;
    arena.sim.Frames(2);
    bike->box.y = kFloorY - 16 - 24;
    arena.sim.Frames(5);
    EXPECT_EQ(robot->stateId, 0);
}

TEST(EventRobot, ASuitThatCannotBeBuiltLetsTheDogOutAndTheBlockWaits) {
    Arena arena(Stage());
    // The suit's pool is full.
    arena.Place(DogRobot(240, 20));
    // The camera stays with the dog (the other suit takes it once powered up, nearby).
    GameLevel::SetFollowObject(arena.Body(), false);
    QuickTimeEventBlock* robot = ParkedSuit(arena, 160);
    arena.sim.Frame();
    arena.PlaceBody(164, kFloorY - 16 - 40);
    ASSERT_TRUE(RunFor(arena, [&] { return arena.sim.log.Mentions("robot suit cannot be made"); }, 80));
    Player* dog = arena.sim.Body();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(GameLevel::PlayerInstance, dog);
    EXPECT_FALSE(dog->inputLocked);
    EXPECT_FALSE(dog->hideBody);
    EXPECT_FALSE(robot->IsDead());
    EXPECT_EQ(robot->stateId, 0);
}

// A body that stands still and keeps the damage it is sent.
class StandingBody : public GenericPlayer {
public:
    StandingBody() { OBJ_REGISTER(StandingBody); }
    void NotifyDamage(GameObject*, int amount) override { received.push_back(amount); }
    std::vector<int> received;
};

TEST(EventLava, TheFirstTouchPlacesTheWallAndLaterOverlapsHurtFor129) {
    Arena arena(Stage());
    StandingBody body;
    body.box = {200, 160, 8, 16};
    GameLevel::PlayerInstance = &body;
    QuickTimeEventBlock* lava = Block(arena, 192, 160, "lava1");
    EXPECT_FLOAT_EQ(lava->box.w, 128);
    EXPECT_TRUE(lava->canForceUpdate());
    EXPECT_TRUE(lava->canForceRender());
    lava->Update(1.0f);
    EXPECT_EQ(lava->stateId, 1);
    EXPECT_FLOAT_EQ(lava->box.w, 256);
    EXPECT_FLOAT_EQ(lava->box.h, 128);
    EXPECT_FLOAT_EQ(lava->box.y, 160 - 64);
    EXPECT_FLOAT_EQ(lava->box.x, 192 - 376 + 6) << "placed behind, then moved on in the update";
    EXPECT_TRUE(body.received.empty()) << "the first touch only places it";
    // At 6 a unit its right edge, 122 pixels behind the body, reaches it in the 22nd update.
    int updates = 0;
    while (body.received.empty() && updates < 40) {
        lava->Update(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 22);
    lava->Update(1.0f);
    EXPECT_EQ(body.received, (std::vector<int>{129, 129})) << "in every overlapping update";
    GameLevel::PlayerInstance = nullptr;
}

// Chasing for ever would carry it off the map's right end and on without bound.
TEST(EventLava, TheChasingWallStopsAtTheLevelsRightEnd) {
    Arena arena(Stage());
    StandingBody body;
    body.box = {200, 160, 8, 16};
    GameLevel::PlayerInstance = &body;
    QuickTimeEventBlock* lava = Block(arena, 192, 160, "lava1");
    lava->Update(1.0f);
    ASSERT_EQ(lava->stateId, 1);
    // Out of its way, up on the left, so only the wall's own run counts.
    body.box = {0, 0, 8, 16};
    constexpr float kRightEnd = 40 * 16;
    for (int i = 0; i < 200; ++i) lava->Update(1.0f);
    EXPECT_FLOAT_EQ(lava->box.x + lava->box.w, kRightEnd);
    lava->Update(5.0f);
    EXPECT_FLOAT_EQ(lava->box.x + lava->box.w, kRightEnd) << "and stays there";
    EXPECT_EQ(lava->stateId, 1);
    GameLevel::PlayerInstance = nullptr;
}

TEST(EventFall, ADelayedBlockStillFallsButSendsNothingUntilItsDelayRunsOut) {
    Arena arena(Stage());
    QuickTimeEventBlock* robot = Block(arena, 160, 100, "robot");
    robot->startDelay = 10;
    arena.sim.Frames(9);
    EXPECT_NEAR(robot->box.y + robot->box.h, kFloorY, 1.0f) << "it fell onto the floor";
    EXPECT_EQ(robot->storeInt, 0);
    EXPECT_FALSE(robot->sceneFlag) << "no update event yet";
    arena.sim.Frames(3);
    EXPECT_TRUE(robot->sceneFlag) << "its update event runs again: the dog is far off";
}

TEST(EventFall, AFallenBlockRidesAMovingPlatform) {
    Arena arena(Stage());
    MovingBlock* platform = arena.Place(MovingBlock(160, 120, {3, 0}, ""));
    QuickTimeEventBlock* robot = Block(arena, 168, 80, "robot");
    arena.sim.Frames(10);
    const float offset = robot->box.x - platform->box.x;
    arena.sim.Frames(10);
    EXPECT_GT(platform->box.x, 170);
    EXPECT_NEAR(robot->box.x - platform->box.x, offset, 3.01f) << "carried along";
    EXPECT_TRUE(robot->carried);
}

TEST(EventBlockSides, TheContactSideFollowsTheAngleBetweenTheCentres) {
    const GenericRect<float> block{100, 100, 16, 16};
    EXPECT_EQ(ContactSide(block, {88, 100, 12, 16}), 0);
    EXPECT_EQ(ContactSide(block, {104, 84, 8, 16}), 1);
    EXPECT_EQ(ContactSide(block, {116, 100, 8, 16}), 2);
    EXPECT_EQ(ContactSide(block, {104, 116, 8, 16}), 3);
    EXPECT_EQ(ContactSide(block, {120, 100, 8, 16}), -1);
}

}  // namespace
