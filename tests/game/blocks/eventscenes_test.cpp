// The event block's scenes and built-in handlers: walls that a named event breaks, the
// ramp, the fly-by's missiles, the parked robot suit and the lava wall, and the fall and
// start delay that they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "core/gamerand.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/missile.h"
#include "game/level/gamelevel.h"
#include "game/player/bikeplayer.h"
#include "game/player/dogrobot.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

// Top of the floor row: a stage of 12 rows of 16 pixels has its last row at 11 * 16 = 176. A block
// 16 high therefore rests at kFloorY - 16 = 160.
constexpr float kFloorY = 176;
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// Returned by value, so a test can change its own copy, such as a larger size or another picture,
// before building the arena. The pool sizes matter to the tests: DogRobot has a single place, so
// one suit already standing leaves no room for a second, and Missile must hold every shot of the
// fly-by at once.
testkit::ArenaPlan Stage() {
    return testkit::ArenaPlan()
        .Size(40, 12)
        .Floor()
        .Player()
        .WideCamera()
        .Pool("QuickTimeEventBlock", 8, 2)
        .Pool("MovingBlock", 2, 2)
        .Pool("ConveyourBelt", 2, 2)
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

// The name picks which scene the block plays. The pointer is to the object placed in the arena, so
// tests can read its fields after frames have run.
QuickTimeEventBlock* Block(Arena& arena, int x, int y, const std::string& name) {
    return arena.Place(QuickTimeEventBlock(x, y, name));
}

class EventWalls : public ::testing::Test {
protected:
    // g_event is static and outlives an arena. It is cleared on both sides of a test so that a
    // name left behind can neither start a wall here nor leak into a later test.
    void SetUp() override { QuickTimeEventBlock::g_event.clear(); }
    void TearDown() override { QuickTimeEventBlock::g_event.clear(); }
    Arena arena{Stage()};
};

struct WallCase {
    const char* name;
    // Each entry is a frame at which storeInt changed after the first frame. For wall1 the count
    // is 3 once the event is taken and drops at frames 4, 7 and 10, three frames apart.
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
    // Fourteen frames run past the last expected burst, at 10 or 11, so a burst too many would be
    // recorded and fail the comparison.
    for (int frame = 1; frame <= 14; ++frame) {
        arena.sim.Frame();
        if (frame == 1) {
            EXPECT_TRUE(QuickTimeEventBlock::g_event.empty()) << "the wall takes the event";
        }
        // The -1 that left starts with keeps the first frame out of the list: there storeInt goes
        // to its starting count, which is no burst. From the second frame on, each change is one.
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

// The wall that reacts empties g_event, so a wall updated later in the same frame finds nothing.
// The second wall must therefore still be whole after the first one's countdown has run out.
TEST_F(EventWalls, OneEventBreaksOnlyTheFirstWallAndABrokenWallSeeingItAgainStartsOver) {
    QuickTimeEventBlock* first = Block(arena, 300, 144, "wall1");
    QuickTimeEventBlock* second = Block(arena, 320, 144, "wall1");
    QuickTimeEventBlock::g_event = "wall1";
    // Twelve frames cover wall1's whole countdown, whose last burst comes at frame 10.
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
    // Placed exactly on the dog's box, so the very first frame already sees the touch.
    QuickTimeEventBlock* ramp = Block(arena, static_cast<int>(dog->box.x), static_cast<int>(dog->box.y), "ramp");
    arena.sim.Frame();
    EXPECT_TRUE(ramp->IsDead());

    BikePlayer* bike = arena.Place(BikePlayer(100, kFloorY - 24));
    // The dog is shut down and the bike made the current body before the second ramp exists, so
    // that ramp can meet nobody but the bike.
    dog->Shutdown();
    GameLevel::PlayerInstance = bike;
    QuickTimeEventBlock* second = Block(arena, 110, static_cast<int>(kFloorY - 16), "ramp");
    arena.sim.Frame();
    EXPECT_TRUE(second->IsDead());
    EXPECT_TRUE(bike->rampMode);
}

// A road wide and deep enough for the pan's end, the mount near it. The pan starts from
// wherever the view was at the touch.
TEST(EventBike, ThePanSlidesSixAUnitDownToY152ThenTheBikeRollsAndIsHandedOver) {
    testkit::ArenaPlan road = Stage();
    road.Size(220, 20);
    Arena arena(road);
    constexpr float kRoadY = 19 * 16;
    // The mount's left edge is 4 pixels right of where the dog is put, so they touch as soon as
    // the mount is updated.
    QuickTimeEventBlock* mount = Block(arena, 3200, static_cast<int>(kRoadY - 16), "bike");
    Player* dog = arena.PlaceBody(3196, kRoadY - 16);
    ASSERT_NE(dog, nullptr);
    // The view catches up with the dog first: the mount waits outside the update area.
    ASSERT_TRUE(arena.sim.RunUntil([&] { return mount->stateId == 1; }, 1.0f, 60));
    ASSERT_NE(GameLevel::PlayerInstance, nullptr);
    ASSERT_EQ(GameLevel::PlayerInstance->typeId, Types::Get<BikePlayer>());
    auto* bike = static_cast<BikePlayer*>(GameLevel::PlayerInstance);
    EXPECT_TRUE(dog->IsDead());
    EXPECT_TRUE(bike->autoRun);
    // The mount keeps the view's position at the touch in sceneA and sceneB. The expected pan is
    // computed from these two rather than from fixed numbers, because the camera is still catching
    // up when the touch happens.
    const float startX = mount->sceneA;
    const float startY = mount->sceneB;
    int frame = 0;
    // The limit of 1000 turns a pan that never ends into a failed assertion instead of an endless
    // loop.
    while (mount->stateId == 1 && frame < 1000) {
        arena.sim.Frame();
        // The frame that ends the pan is left out of the formula, since the view's end position is
        // checked on its own after the loop.
        if (mount->stateId != 1) break;
        const int x = static_cast<int>(startX + 6.0f * static_cast<float>(frame));
        // Computed from the start each time, so cutting to whole pixels does not add up. From a
        // startY of 160, frame 3 gives 158.5 and so 158, and from frame 16 on the view holds at
        // 152.
        const int y = static_cast<int>(std::max(152.0f, startY - 0.5f * static_cast<float>(frame)));
        ASSERT_EQ(Camera::pos.x, x) << "pan frame " << frame;
        ASSERT_EQ(Camera::pos.y, y) << "pan frame " << frame;
        ++frame;
    }
    ASSERT_EQ(mount->stateId, 2);
    EXPECT_EQ(Camera::pos.x, 3264);
    EXPECT_EQ(Camera::pos.y, 152);
    // No wall of that name stands in this arena, so nothing takes the event and the last write can
    // still be read here.
    EXPECT_EQ(QuickTimeEventBlock::g_event, "wall2") << "written in every frame of the pan";
    EXPECT_EQ(bike->rideMode, 0);
    // Ten units from the frame the pan ended in.
    arena.sim.Frames(9);
    EXPECT_EQ(bike->rideMode, 0) << "a second's pause";
    arena.sim.Frame();
    EXPECT_EQ(bike->rideMode, BikePlayer::ScriptedRoll);
    EXPECT_FALSE(bike->autoRun);
    ASSERT_TRUE(arena.sim.RunUntil([&] { return mount->stateId == 4; }, 1.0f, 20));
    EXPECT_GE(bike->box.x, QuickTimeEventBlock::BikeHandOverX);
    EXPECT_EQ(bike->rideMode, 2);
    EXPECT_FALSE(mount->IsDead());
    // This test does not use the EventWalls fixture, so it has to empty the static event itself.
    QuickTimeEventBlock::g_event.clear();
}

// The figure's Update is called directly and no arena frames run, so the body moves by just what
// the loop adds and the missiles stay as they were fired. The body is a local object, so
// PlayerInstance must let go of it before the test returns.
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
        // The offset grows by 0.8 of the body's step, 11.2 pixels a unit. It passes 31 in about
        // the third update and 255 after some 23, well inside the 40 allowed. Two units between
        // shots make 22.4 pixels, hence the tolerance of 1 for whole-number offsets.
        body.box.x += 14;
        const size_t before = arena.sim.Live<Missile>().size();
        flyBy->Update(1.0f);
        offsets.push_back(flyBy->ExtraX);
        // A rise in the number of live missiles marks a shot, and the offset is noted rather than
        // the frame. About ten shots fit between 32 and 255, so the pool of 16 does not run out
        // and hide one.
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

// Checks the condition before each frame and once more after the last. A condition that already
// holds runs no frame, and one that comes true in the final frame still counts.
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
    // One frame with the dog far off lets the block's update set sceneFlag, the sign that the
    // boxes were apart. Without it, the drop that follows would not count as a fresh contact and
    // the dog would stay out.
    arena.sim.Frame();
    arena.PlaceBody(164, kFloorY - 16 - 40);
    ASSERT_TRUE(RunFor(arena, [&] { return !arena.sim.Live<DogRobot>().empty(); }, 80));
    DogRobot* suit = arena.sim.Live<DogRobot>().front();
    EXPECT_EQ(GameLevel::PlayerInstance, suit);
    EXPECT_TRUE(robot->IsDead());
    EXPECT_EQ(arena.sim.Body(), nullptr) << "the dog is inside";
    EXPECT_FLOAT_EQ(suit->box.x, robot->box.x + 1);
}

// The stage with the suit's sheet as the build makes it, in place of the one-colour one.
testkit::ArenaPlan StageWithSuitSheet() {
    testkit::ArenaPlan plan = Stage();
    // The plain picture goes first, or the plan would hold two pictures under the same name.
    std::erase_if(plan.art, [](const testkit::ArenaPlan::Picture& p) { return p.name == "tolvanu_robot.png"; });
    return plan.ShippedArt("tolvanu_robot.png");
}

// The sum of the three low bytes, 0 to 765, with the top byte ignored. As a plain sum it does not
// depend on the order of the colour channels.
int Lightness(uint32_t c) { return static_cast<int>((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)); }

// The dog's eye: a pixel darker than its left and right neighbours, which are one colour.
// The suit's glass, frame and body hold none; the cleared screen is black.
bool ShowsAnEye(const std::vector<uint32_t>& screen, const GenericRect<int>& area) {
    // Clamped to the 160 by 144 screen, with one column spared at each side so that the pixels at
    // x - 1 and x + 1 lie in the same row.
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, 144); ++y)
        for (int x = std::max(area.x, 1); x < std::min(area.x + area.w, 159); ++x) {
            const uint32_t left = screen[static_cast<size_t>(y * 160 + x - 1)];
            const uint32_t right = screen[static_cast<size_t>(y * 160 + x + 1)];
            // The middle must be more than 150 darker: beside white at 765 it has to be below 615.
            // On the cleared black screen this is 150 < 0, so an empty picture never counts as an
            // eye.
            if (left == right && Lightness(screen[static_cast<size_t>(y * 160 + x)]) + 150 < Lightness(left))
                return true;
        }
    return false;
}

TEST(EventRobot, TheDogsFaceShowsInTheSuitFromTheFrameTheDogIsHidden) {
    Arena arena(StageWithSuitSheet());
    QuickTimeEventBlock* robot = ParkedSuit(arena, 160);
    arena.sim.Frame();
    arena.PlaceBody(164, kFloorY - 16 - 40);
    ASSERT_TRUE(RunFor(arena, [&] { return arena.Body() != nullptr && arena.Body()->hideBody; }, 200));
    // A copy, because the block dies when the suit takes its place while the cell to search stays
    // the same.
    const GenericRect<float> block = robot->box;
    // The closing suit's cell and the suit's, which stands a pixel lower.
    const GenericRect<int> view{80, 64, 160, 144};
    // From the level's coordinates to the screen's: a block at (160, 160) seen from (80, 64) gives
    // a cell at (70, 79), 36 pixels each way.
    const GenericRect<int> cell{static_cast<int>(block.x) - 10 - view.x, static_cast<int>(block.y) - 17 - view.y, 36,
                                36};
    int afterControl = 0;
    for (int frame = 0; frame < 200 && afterControl < 5; ++frame) {
        std::vector<uint32_t> pixels;
        {
            // The target lasts for this scope alone. Its pixels are copied out, so the check and
            // the next simulated frame run after it is gone.
            testkit::ScreenTarget screen;
            ASSERT_NE(screen.renderer, nullptr);
            // Set again for every picture, because the simulated frames in between can move the
            // camera away from the view the cell was worked out for.
            Camera::pos = view;
            screen.Clear();
            arena.sim.Level()->Render();
            pixels = screen.Pixels();
        }
        const std::vector<DogRobot*> suits = arena.sim.Live<DogRobot>();
        EXPECT_TRUE(ShowsAnEye(pixels, cell))
            << "frame " << frame << (suits.empty() ? ", the suit closing" : ", the suit powering up");
        // Counts pictures taken after the suit has finished entering. Five of them end the loop,
        // and the check after it fails if the suit never got that far within 200 frames.
        if (!suits.empty() && !suits.front()->entering) ++afterControl;
        arena.sim.Frame();
    }
    EXPECT_EQ(afterControl, 5) << "the suit took control";
}

// Entry depends on two things: storeInt must be 0, and sceneFlag must show that the boxes were
// apart before this contact. Here the first is met again but the second is not, so the later place
// on top does not help.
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
    // The bike's 24 pixels now end at 160, the block's top. After two frames apart, this is a
    // fresh contact from above, the kind that lets a dog in.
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
    // Waits for the log line rather than the state, because the block goes back to state 0, where
    // it also was before the attempt.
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
    // Only records the amount and does not call the base class, so a hit leaves the body where it
    // is and the test can count every one.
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
    // Both are needed because the wall is placed far behind the body, where it would otherwise
    // fall outside the area that is updated and drawn.
    EXPECT_TRUE(lava->canForceUpdate());
    EXPECT_TRUE(lava->canForceRender());
    lava->Update(1.0f);
    EXPECT_EQ(lava->stateId, 1);
    EXPECT_FLOAT_EQ(lava->box.w, 256);
    EXPECT_FLOAT_EQ(lava->box.h, 128);
    EXPECT_FLOAT_EQ(lava->box.y, 160 - 64);
    // That is -178, which puts the right edge at -178 + 256 = 78. The touch is handled before the
    // step of 6, so even the update that places the wall moves it.
    EXPECT_FLOAT_EQ(lava->box.x, 192 - 376 + 6) << "placed behind, then moved on in the update";
    EXPECT_TRUE(body.received.empty()) << "the first touch only places it";
    // At 6 a unit its right edge, 122 pixels behind the body, reaches it in the 22nd update.
    int updates = 0;
    // Twenty-one steps bring the right edge from 78 to 204, past the body's left edge at 200. The
    // touch is tested before the wall's own step, so the damage arrives one update later, in the
    // 22nd.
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
    // The stage's 40 columns of 16 pixels, 640. From a right edge of 78 at 6 a unit, the wall gets
    // there in about 94 updates, so 200 leave plenty in which it could run past.
    constexpr float kRightEnd = 40 * 16;
    for (int i = 0; i < 200; ++i) lava->Update(1.0f);
    EXPECT_FLOAT_EQ(lava->box.x + lava->box.w, kRightEnd);
    // A long update would carry it 30 pixels in one step, so the stop must hold whatever the
    // step's length.
    lava->Update(5.0f);
    EXPECT_FLOAT_EQ(lava->box.x + lava->box.w, kRightEnd) << "and stays there";
    EXPECT_EQ(lava->stateId, 1);
    GameLevel::PlayerInstance = nullptr;
}

// The placed wall's box filled in the level palette's colour for the light shade, read
// back from the renderer: an unmatched colour asymmetric in its channels catches a swap.
TEST(EventLava, TheWallIsFilledInThePalettesColourForTheLightShade) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> palette;
        uint32_t expected;
    };
    const Case cases[] = {
        {"no palette", {}, testkit::shades::Light},
        {"the light shade replaced",
         {{testkit::shades::Light, testkit::Pack(200, 30, 90)}},
         testkit::Pack(200, 30, 90)},
        {"other shades replaced",
         {{testkit::shades::Darkest, testkit::Pack(250, 0, 0)}, {testkit::shades::Lightest, testkit::Pack(0, 0, 250)}},
         testkit::shades::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Stage());
        // The palette is static and shared with other tests, so it is copied here and put back at
        // the end of each case.
        const ColorReplacer kept = GameLevel::c_rep;
        GameLevel::c_rep.clear();
        for (const auto& [from, to] : c.palette) GameLevel::c_rep.AddReplacer(from, to);
        StandingBody body;
        body.box = {200, 160, 8, 16};
        GameLevel::PlayerInstance = &body;
        QuickTimeEventBlock* lava = Block(arena, 192, 160, "lava1");
        // The first update meets the body and gives the wall its full 256 by 128 box, which the
        // sampled pixels rely on.
        lava->Update(1.0f);
        ASSERT_EQ(lava->stateId, 1);
        {
            testkit::ScreenTarget screen;
            // The box at the screen's corner; the animated front beyond the right edge.
            Camera::pos =
                GenericRect<int>{static_cast<int>(lava->box.x) - 4, static_cast<int>(lava->box.y) - 4, 160, 144};
            screen.Clear();
            lava->Render();
            // With the view 4 pixels up and left of the box, the box covers the screen from (4, 4)
            // down to row 131. The samples are one point outside it, its first corner pixel and
            // one near its lower edge.
            EXPECT_EQ(screen.Pixel(2, 2), testkit::Pack(0, 0, 0)) << "outside the box";
            EXPECT_EQ(screen.Pixel(4, 4), c.expected) << std::hex << screen.Pixel(4, 4);
            EXPECT_EQ(screen.Pixel(150, 130), c.expected) << std::hex << screen.Pixel(150, 130);
        }
        GameLevel::PlayerInstance = nullptr;
        GameLevel::c_rep = kept;
    }
}

TEST(EventFall, ADelayedBlockStillFallsButSendsNothingUntilItsDelayRunsOut) {
    Arena arena(Stage());
    QuickTimeEventBlock* robot = Block(arena, 160, 100, "robot");
    // The delay holds back the update event, not the fall. sceneFlag tells the two apart, since
    // the event sets it when the dog is away: still false after 9 units, true after 12.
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
    // Taken after ten frames, when the block has landed, so the fall is not part of the
    // comparison.
    const float offset = robot->box.x - platform->box.x;
    arena.sim.Frames(10);
    // Makes sure the platform really moved, as an unchanged offset would otherwise prove nothing.
    // The tolerance below allows one platform step of 3, by which the rider may lag.
    EXPECT_GT(platform->box.x, 170);
    EXPECT_NEAR(robot->box.x - platform->box.x, offset, 3.01f) << "carried along";
    EXPECT_TRUE(robot->carried);
}

// A fallen block one pixel above a carrier at (160, 160) is told of it: a belt's step or a
// platform's is taken unless something solid meets the moved box, touching counting.
TEST(EventRide, AFallenBlockTakesTheCarriersStepUnlessTheMovedBoxMeetsSomethingSolid) {
    // The block is 16 wide and starts at x 168. A belt's step of 5 moves its right edge to 189, so
    // a wall at 189 refuses the step and one at 189.5 does not. A platform's step of 2.25 ends at
    // 186.25. At y 144 the block touches the carrier itself, which then counts as the solid thing
    // in the way.
    struct Case {
        const char* name;
        bool belt;
        float restY;  // the block's y; 144 rests touching the carrier
        std::optional<GenericRect<float>> wall;
        bool gravity;
        float x;         // where the block ends up
        // The part of the step beyond whole pixels: 2.25 taken leaves 0.25, while a refused step
        // leaves 0.
        float fraction;  // the platform's rider fraction after
    };
    const Case cases[] = {
        {"on a belt", true, 143, std::nullopt, true, 173, 0},
        {"on a belt, a wall touching the moved box", true, 143, GenericRect<float>{189, 128, 16, 16}, true, 168, 0},
        {"on a belt, a wall beyond it", true, 143, GenericRect<float>{189.5f, 128, 16, 16}, true, 173, 0},
        {"on a belt and touching it", true, 144, std::nullopt, true, 168, 0},
        {"on a belt, without gravity", true, 143, std::nullopt, false, 168, 0},
        {"on a platform", false, 143, std::nullopt, true, 170.25f, 0.25f},
        {"on a platform, a wall touching the moved box", false, 143, GenericRect<float>{186.25f, 128, 16, 16}, true,
         168, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Stage());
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
            // No frames run in this test, so the platform's step is set by hand.
            platform->displacement = {2.25f, 0};
            carrier = platform;
        }
        if (c.wall) arena.Wall(*c.wall);
        QuickTimeEventBlock* block = Block(arena, 168, 0, "");
        block->box.y = c.restY;
        block->gravity = c.gravity;
        // Called directly, so neither the fall nor the carrier's own movement blurs the single
        // step being measured.
        block->NotifyCollision(carrier);
        EXPECT_FLOAT_EQ(block->box.x, c.x);
        EXPECT_FLOAT_EQ(block->box.y, c.restY);
        EXPECT_EQ(block->carried, c.x != 168);
        if (platform != nullptr) {
            EXPECT_FLOAT_EQ(platform->riderFraction, c.fraction);
        }
    }
}

TEST(EventRide, TheParkedSuitFallsOntoARunningBeltAndIsCarriedFiveAUnitUpToAWall) {
    Arena arena(Stage());
    // Three cells of belt on the floor, and a wall standing on its right end.
    ConveyourBelt* belt = arena.Place(ConveyourBelt(160, 160, 2, true));
    ASSERT_NE(belt, nullptr);
    arena.Wall({208, 144, 16, 16});
    QuickTimeEventBlock* robot = Block(arena, 160, 100, "robot");
    ASSERT_TRUE(arena.sim.RunUntil([&] { return robot->carried; }, 1.0f, 20)) << "it lands and rides";
    EXPECT_LE(robot->box.y + robot->box.h, 160);
    EXPECT_GT(robot->box.y + robot->box.h, 158) << "resting on the belt";
    const float x = robot->box.x;
    arena.sim.Frames(4);
    // Four steps of 5. The wall does not interfere yet: from a block at x 165, its right edge
    // reaches 201, short of 208.
    EXPECT_FLOAT_EQ(robot->box.x, x + 20);
    arena.sim.Frames(20);
    EXPECT_LE(robot->box.x + robot->box.w, 208) << "the wall at the end stops it";
    // A step that would touch the wall is refused whole, not shortened, so the block stops less
    // than one step away. With its right edge at 201 one more step gives 206, and the next, to
    // 211, is refused.
    EXPECT_GT(robot->box.x + robot->box.w, 203);
}

TEST(EventBlockSides, TheContactSideFollowsTheAngleBetweenTheCentres) {
    // The centre is (108, 108). The first four boxes have centres to its left, above, right and
    // below, giving 0, 1, 2 and 3.
    const GenericRect<float> block{100, 100, 16, 16};
    EXPECT_EQ(ContactSide(block, {88, 100, 12, 16}), 0);
    EXPECT_EQ(ContactSide(block, {104, 84, 8, 16}), 1);
    EXPECT_EQ(ContactSide(block, {116, 100, 8, 16}), 2);
    EXPECT_EQ(ContactSide(block, {104, 116, 8, 16}), 3);
    // The box starts at 120 and the block ends at 116, so the gap of 4 makes it no contact. The
    // one starting right at 116 just touches and still has a side.
    EXPECT_EQ(ContactSide(block, {120, 100, 8, 16}), -1);
}

}  // namespace
