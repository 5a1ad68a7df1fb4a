// What the dog does with the ground that moves: riding belts and platforms, the ice's
// momentum, the contacts it keeps and the crush test they feed, and a piston that
// presses it into the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/blocks/brittleblock.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/blocks/slipperyblock.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "support/arena.h"
#include "support/levelsim.h"

namespace {

using testkit::Arena;
using testkit::LevelSim;

// A pool is set up for each kind of block that the riding and contact tests place. The ice drift
// and crush tests build their own plans without pools, since they need only the dog and plain
// walls.
testkit::ArenaPlan Yard() {
    return testkit::ArenaPlan()
        .Size(16, 8)
        .Floor()
        .Player()
        .Pool("ConveyourBelt", 2, 2)
        .Pool("MovingBlock", 2, 2)
        .Pool("SlipperyBlock", 2, 2)
        .Pool("BrittleBlock", 2, 2);
}

// Copies just the first contactCount entries, so pointers left over in the array past the count
// never take part. As a vector, the list is compared with its order and its duplicates.
std::vector<GameObject*> Contacts(const Player& body) {
    return std::vector<GameObject*>(body.contacts, body.contacts + body.contactCount);
}

// The dog stands a pixel above a block at (40, 100); a wall may stand in its way.
TEST(PlayerRiding, ABeltCarriesTheBodyUnlessTheMovedBoxIsBlocked) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        Arena arena(Yard());
        ConveyourBelt* belt = arena.Place(ConveyourBelt(40, 100, 1, true));
        ASSERT_NE(belt, nullptr);
        belt->Update(1.0f);
        // The body is 8 wide, so at x 50 its right edge only touches the wall at 58. The belt's
        // step of 5 would put it at 55 to 63, five pixels into the wall, and the whole step is
        // refused rather than shortened.
        if (blocked) arena.Wall({58, 80, 16, 16});
        Player* body = arena.PlaceBody(50, 83);
        body->contactCount = 0;
        body->NotifyCollision(belt);
        EXPECT_EQ(body->box.x, blocked ? 50 : 55);
        EXPECT_EQ(body->box.y, 83);
        // A refused step leaves the belt in the list twice; the wall itself is not added. That
        // differs from a platform, whose refused step adds the wall. Either way the count reaches
        // two, which is what the crush test needs before it looks at depth.
        const std::vector<GameObject*> expected =
            blocked ? std::vector<GameObject*>{belt, belt} : std::vector<GameObject*>{belt};
        EXPECT_EQ(Contacts(*body), expected);
    }
}

TEST(PlayerRiding, APlatformCarriesTheBodyLendsItsSpeedAndTakesTheFraction) {
    struct Case {
        const char* name;
        GenericPoint<float> velocity;
        // Kept apart from velocity because only the displacement carries the body: "waiting to
        // start" has a velocity of 4 but has not moved, so it gives neither a step nor a boost.
        GenericPoint<float> displacement;
        bool wall;
        float x;
        GenericPoint<float> boost;
        int contacts;
    };
    const Case cases[] = {
        {"standing still", {0, 0}, {0, 0}, false, 50.25f, {0, 0}, 1},
        {"waiting to start", {4, 0}, {0, 0}, false, 50.25f, {0, 0}, 1},
        {"moving", {4, 0}, {4, 0}, false, 54.25f, {4, 0}, 1},
        {"moving into a wall", {4, 0}, {4, 0}, true, 50.25f, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(Yard());
        MovingBlock* platform = arena.Place(MovingBlock(40, 100, c.velocity, ""));
        ASSERT_NE(platform, nullptr);
        platform->displacement = c.displacement;
        // The body's right edge is at 58.25, so it already overlaps this wall by a quarter pixel;
        // the platform's step of 4 would take it 4.25 in.
        CollisionBlock* wall = c.wall ? arena.Wall({58, 80, 16, 16}) : nullptr;
        Player* body = arena.PlaceBody(50.25f, 83);
        body->contactCount = 0;
        // Zeroed so that the boost checked below can only come from this one contact.
        body->walkBoost = {0, 0};
        body->NotifyCollision(platform);
        EXPECT_FLOAT_EQ(body->box.x, c.x);
        EXPECT_EQ(body->walkBoost, c.boost);
        // Must stop the test on a wrong count, because contacts[1] below is meaningful only when a
        // second contact was recorded.
        ASSERT_EQ(body->contactCount, c.contacts);
        EXPECT_EQ(body->contacts[0], platform);
        if (wall != nullptr) {
            EXPECT_EQ(body->contacts[1], wall);
        }
        // The quarter comes from the body's own x, 54.25, as the displacement is a whole 4. A body
        // that was not carried leaves the fraction at 0, even though its x of 50.25 has one too.
        EXPECT_FLOAT_EQ(platform->riderFraction, c.x == 54.25f ? 0.25f : 0.0f);
    }
}

TEST(PlayerContacts, IceBelowSetsTheSlideAndABrittleBlockHearsTheTouch) {
    Arena arena(Yard());
    SlipperyBlock* ice = arena.Place(SlipperyBlock(40, 100));
    BrittleBlock* brittle = arena.Place(BrittleBlock(80, 100));
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(brittle, nullptr);
    // At y 84 the 16-high body ends at 100, exactly the ice's top; at 83 it ends at 99, a pixel
    // clear. The level case has to come first, because the second contact leaves onIce set.
    Player* body = arena.PlaceBody(44, 84);
    body->NotifyCollision(ice);
    EXPECT_FALSE(body->onIce) << "its top level with the body's bottom is not below it";
    body->box.y = 83;
    body->NotifyCollision(ice);
    EXPECT_TRUE(body->onIce);
    body->box.x = 84;
    body->NotifyCollision(brittle);
    EXPECT_EQ(brittle->stage, 1);
    EXPECT_EQ(body->contactCount, 0) << "neither is kept for the crush test";
}

// Four cells of floor, one belt eight cells long, floor after it.
const std::vector<std::string> kBeltFloor = {
    "                    ", "                    ", " P                  ", "####>       ########",
};

TEST(PlayerRiding, StandingOnABeltMovesTheBodyFiveAUnitAndWalkingAddsToIt) {
    for (bool walking : {false, true}) {
        SCOPED_TRACE(walking);
        LevelSim sim;
        sim.Legend('>', testkit::Cell(7, 7, 0, "beltright")).Instance("ConveyourBelt", 2, 8);
        sim.Rows(kBeltFloor).Start();
        Player* body = sim.Body();
        ASSERT_NE(body, nullptr);
        // Two pixels onto the belt, which spans x 64 to 192. Nine frames follow, at no more than
        // 13 a frame, so the body is still on the belt when the last distance is taken.
        body->box.x = 66;
        sim.Frames(4);
        const float x = body->box.x;
        const std::set<OVKeyBinds> held = walking ? std::set<OVKeyBinds>{ActionRight} : std::set<OVKeyBinds>{};
        sim.Frames(2, held);
        const float from = body->box.x;
        sim.Frames(3, held);
        // Three units at the belt's 5 make 15; with the walk's 8 added, 13 a unit make 39.
        EXPECT_FLOAT_EQ(body->box.x - from, walking ? 39 : 15);
        EXPECT_GT(body->box.x, x);
    }
}

// A long floor of ice.
const std::vector<std::string> kIceFloor = {
    "                                                            ",
    "                                                            ",
    " P                                                          ",
    "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
};

// Each entry is the slide after its frame, so the first already includes one step of the held
// input. Successive calls continue the same slide.
std::vector<float> IceSpeeds(LevelSim& sim, int frames, const std::set<OVKeyBinds>& held) {
    std::vector<float> speeds;
    for (int i = 0; i < frames; ++i) {
        sim.Frame(held);
        speeds.push_back(sim.Body()->iceSpeed);
    }
    return speeds;
}

// Only differences inside one run are checked. The step from the previous run into the first entry
// is not, so a caller that cares about it must check front() itself.
void ExpectSteps(const std::vector<float>& speeds, float step, const char* what) {
    for (size_t i = 1; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i] - speeds[i - 1], step, 1e-4) << what << " at " << i;
}

TEST(PlayerIce, PushingAlongAddsAgainstBrakesAndLettingGoLosesNinePerTenUnits) {
    LevelSim sim;
    sim.Legend('i', testkit::Cell(7, 0, 0, "ice")).Instance("SlipperyBlock", 2, 80);
    sim.Rows(kIceFloor).Start();
    ASSERT_NE(sim.Body(), nullptr);
    sim.Frames(4);
    // Six frames give 3.6, 6.4, 9.2, 12, 14.8 and 17.6: one step of 3.6, then five of 2.8. Fewer
    // than six would not get past 15, which both the next check and the cap on gliding rely on.
    const std::vector<float> along = IceSpeeds(sim, 6, {ActionRight});
    EXPECT_NEAR(along.front(), 3.6f, 1e-5) << "from a standstill pushing right counts as against the slide";
    ExpectSteps(along, 2.8f, "along");
    EXPECT_GT(along.back(), 15) << "no limit while pushing";
    const std::vector<float> gliding = IceSpeeds(sim, 4, {});
    EXPECT_FLOAT_EQ(gliding.front(), 15) << "let go, the slide is held to 15";
    ExpectSteps(gliding, -0.9f, "gliding");
    const std::vector<float> against = IceSpeeds(sim, 3, {ActionLeft});
    ExpectSteps(against, -3.6f, "against");
    const float x = sim.Body()->box.x;
    sim.Frame();
    EXPECT_NEAR(sim.Body()->box.x - x, sim.Body()->iceSpeed, 1e-3) << "the body moves at the slide";
    // Down to a standstill: within 0.8 of 0 it stops.
    for (int i = 0; i < 30 && sim.Body()->iceSpeed != 0; ++i) sim.Frame();
    EXPECT_EQ(sim.Body()->iceSpeed, 0);
}

TEST(PlayerIce, OffTheIceInTheAirTheSlideDriftsOnUntilTheLanding) {
    struct Case {
        const char* name;
        std::set<OVKeyBinds> held;
        // Without a push the slide loses 1.4 in the frame, and pushing against it loses 3.3.
        // Pushing along keeps the 6, yet the body moves 8, the same as its walking pace.
        float iceSpeed;  // after one frame, from 6
        float dx;        // the x moved in that frame
    };
    const Case cases[] = {
        {"no push", {}, 4.6f, 4.6f},
        {"pushing right", {ActionRight}, 6, 8},
        {"pushing left", {ActionLeft}, 2.7f, 2.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(testkit::ArenaPlan().Size(16, 12).Floor().Player());
        Player* body = arena.PlaceBody(60, 100);
        body->onGround = false;
        body->onIce = false;
        body->iceSpeed = 6;
        body->vy = 0;
        arena.sim.Frame(c.held);
        EXPECT_NEAR(body->iceSpeed, c.iceSpeed, 1e-5);
        EXPECT_NEAR(body->box.x - 60, c.dx, 1e-5);
    }
}

// The body at (100, 100, 8, 16); each contact a wall of the box given.
struct CrushCase {
    const char* name;
    // The body spans x 100 to 108 and y 100 to 116. A wall with its top at 114 is therefore 2 deep
    // from below, and one ending at x 103 is 3 deep from the left. Depths are not added up: a
    // pixel below and a pixel above do not crush.
    std::vector<GenericRect<float>> walls;
    bool crushed;
};

TEST(PlayerCrush, TwoContactsAndADepthOfTwoOrMoreKill) {
    const CrushCase cases[] = {
        {"one contact, however deep", {{98, 104, 16, 16}}, false},
        {"two contacts of a pixel", {{100, 115, 8, 16}, {100, 85, 8, 16}}, false},
        {"two touching", {{100, 116, 8, 16}, {108, 100, 16, 16}}, false},
        {"sunk 2 below", {{96, 114, 16, 16}, {100, 85, 8, 16}}, true},
        {"sunk 3 on the right", {{105, 96, 16, 24}, {100, 116, 8, 16}}, true},
        {"sunk 3 on the left", {{87, 96, 16, 24}, {100, 116, 8, 16}}, true},
        {"sunk 2 above", {{100, 86, 8, 16}, {100, 116, 8, 16}}, true},
        {"apart", {{200, 200, 16, 16}, {300, 300, 16, 16}}, false},
    };
    for (const CrushCase& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(testkit::ArenaPlan().Size(24, 24).Floor().Player());
        Player* body = arena.PlaceBody(100, 100);
        body->contactCount = 0;
        // The list is filled directly instead of through NotifyCollision, so nothing moves the
        // body and the depths stay exactly as the table gives them.
        for (const GenericRect<float>& box : c.walls) body->contacts[body->contactCount++] = arena.Wall(box);
        arena.sim.log.Clear();
        EXPECT_EQ(body->ProcessCrushing(), !c.crushed);
        EXPECT_EQ(body->IsDead(), c.crushed);
        EXPECT_EQ(arena.sim.log.Mentions("Afundou e morreu."), c.crushed);
        if (!c.crushed) {
            EXPECT_EQ(body->contactCount, 0) << "cleared for the next frame";
        }
    }
}

TEST(PlayerCrush, ARefusedCrushNeitherFreezesTheBodyNorLogsEveryFrame) {
    Arena arena(testkit::ArenaPlan().Size(24, 24).Floor().Player());
    Player* body = arena.PlaceBody(100, 100);
    // With the input locked the kill is refused, though the walls below would otherwise crush: the
    // lower one is 4 deep and there are two contacts.
    body->inputLocked = true;
    CollisionBlock* below = arena.Wall({96, 112, 16, 16});
    CollisionBlock* above = arena.Wall({100, 85, 8, 16});
    arena.sim.log.Clear();
    for (int frame = 0; frame < 5; ++frame) {
        // Filled again on every pass, since ProcessCrushing empties the list.
        body->contacts[0] = below;
        body->contacts[1] = above;
        body->contactCount = 2;
        EXPECT_TRUE(body->ProcessCrushing()) << "the frame goes on";
        EXPECT_EQ(body->contactCount, 0);
    }
    EXPECT_EQ(body->hp, 20);
    EXPECT_EQ(arena.sim.log.CountMentions("Afundou e morreu."), 1);
}

// A ceiling, a piston under it, the save block where the dog starts, and the floor.
const std::vector<std::string> kPress = {
    "############", "     T      ", "            ", "            ",
    "            ", "            ", " S          ", "            ", "############",
};

TEST(PlayerCrush, APistonPressesTheDogIntoTheFloorAndTheRestartCostsALife) {
    GenericPlayer::Lives = 4;
    SaveState::Dificulty = 1;
    LevelSim sim;
    sim.Legend('T', testkit::Cell(7, 0, 0, "piston"))
        .Legend('S', testkit::Cell(15, 0, 0, "save"))
        .Instance("PistonBlock", 2, 2)
        .Instance("QuickTimeEventBlock", 2, 2);
    std::vector<std::string> rows = kPress;
    // The dog starts on the floor, right under the save block in the same column.
    rows[7][1] = 'P';
    sim.Rows(rows).Start();
    ASSERT_NE(sim.Body(), nullptr);
    sim.Frames(3);
    // Kept only to be compared with the current level, never dereferenced: a different, non-null
    // pointer is the sign of the restart.
    GameLevel* first = sim.CurrentLevel();
    // Under the piston, past it when it stands in the way.
    for (int i = 0; i < 40 && sim.Body() != nullptr && sim.Body()->box.x < 82; ++i) sim.Frame({ActionRight});
    ASSERT_TRUE(sim.RunUntil([&] { return sim.log.Mentions("Afundou e morreu."); }, 1.0f, 60)) << "never crushed";
    ASSERT_TRUE(sim.RunUntil([&] { return sim.CurrentLevel() != nullptr && sim.CurrentLevel() != first; }, 1.0f, 40))
        << "no restart";
    EXPECT_EQ(GenericPlayer::Lives, 3);
    sim.Frames(3);
    ASSERT_NE(sim.Body(), nullptr);
    EXPECT_NEAR(sim.Body()->box.x, 16, 3) << "back at the save block";
}

}  // namespace
