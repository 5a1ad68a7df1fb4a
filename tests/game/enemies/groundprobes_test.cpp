// What the robots' probes take for ground or a blocked way: a live object of the block
// group that is solid, or a platform; never an event zone, a crumbled brittle block or a
// faded switch block, which bodies pass through. Each probe meets each kind of object
// laid over exactly the rectangle it looks at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/blocks/brittleblock.h"
#include "game/blocks/fadingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/pyrobot.h"
#include "game/enemies/ranged.h"
#include "support/arena.h"
#include "support/draws.h"

namespace {

using testkit::Arena;

testkit::ArenaPlan Room() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Ranged", 2)
        .Pool("MeleeBot", 2)
        .Pool("PyroBot", 2)
        .Pool("QuickTimeEventBlock", 2, 2)
        .Pool("BrittleBlock", 2, 2)
        .Pool("FadingBlock", 2, 2);
}

// High in the room, far from the floor and the dog: the boxes are (240, 48, 12, 20).
constexpr float kCellX = 240;
constexpr float kCellY = 64;

// A kind of object in the block group, laid over the rectangle; null puts nothing there.
struct Thing {
    const char* name;
    bool counts;
    std::function<void(Arena&, const GenericRect<float>&)> lay;
};

const Thing kThings[] = {
    {"nothing", false, nullptr},
    {"a wall", true, [](Arena& arena, const GenericRect<float>& r) { arena.Wall(r); }},
    {"a platform no one stands on", true,
     [](Arena& arena, const GenericRect<float>& r) {
         PlataformBlock* platform = arena.Platform(r);
         ASSERT_NE(platform, nullptr);
         ASSERT_FALSE(platform->solid);
     }},
    {"an event zone", false,
     [](Arena& arena, const GenericRect<float>& r) {
         QuickTimeEventBlock* zone = arena.Place(QuickTimeEventBlock(0, 0, "save"));
         ASSERT_NE(zone, nullptr);
         zone->box = r;
     }},
    {"a crumbled brittle block", false,
     [](Arena& arena, const GenericRect<float>& r) {
         BrittleBlock* block = arena.Place(BrittleBlock(0, 0));
         ASSERT_NE(block, nullptr);
         block->box = r;
         // Stepped on, it cracks a stage a unit and opens at the fourth.
         block->stage = 1;
         for (int i = 0; i < 3; ++i) block->Update(1.0f);
         ASSERT_EQ(block->stage, BrittleBlock::StageOpen);
         ASSERT_FALSE(block->solid);
         ASSERT_FALSE(block->IsDead());
     }},
    {"a faded switch block", false,
     [](Arena& arena, const GenericRect<float>& r) {
         // It fades away from the robot, whom a solid block would push out.
         FadingBlock* block = arena.Place(FadingBlock(0, 0, 0));
         ASSERT_NE(block, nullptr);
         for (int i = 0; i < 100 && block->solid; ++i) block->Update(0.5f);
         ASSERT_EQ(block->phase, FadingBlock::PhaseAbsent);
         ASSERT_FALSE(block->solid);
         block->box = r;
     }},
};

// A robot placed, the rectangle it looks at, and whether the look found something.
struct Probe {
    const char* name;
    std::function<Monster*(Arena&)> place;
    std::function<GenericRect<float>(const Monster&)> rect;
    std::function<bool(Monster&, const GenericRect<float>&)> look;
};

Monster* Shooter(Arena& arena) {
    Ranged* robot = arena.Place(Ranged(kCellX, kCellY, 0));
    if (robot != nullptr) robot->facing = 1;
    return robot;
}

template <class Robot>
Monster* Walker(Arena& arena, int state, int facing) {
    Robot* robot = arena.Place(Robot(kCellX, kCellY, 1));
    if (robot == nullptr) return nullptr;
    robot->state = state;
    robot->facing = facing;
    robot->lookTimer = 100;
    return robot;
}

// The way ahead at head height that the loop hands the turn hook, facing left.
GenericRect<float> HeadRoom(const Monster& robot) { return {robot.box.x - 48, robot.box.y - 16, 48, 12}; }

// The head room's look: blocked means a turn, free a jump.
bool TurnsAtIt(Monster& robot, const GenericRect<float>& ahead) {
    const int facing = robot.facing;
    robot.OnChangeDir(ahead);
    EXPECT_NE(robot.jumping, robot.facing != facing) << "a jump or a turn";
    return !robot.jumping;
}

// A MyBehavior call that says whether the robot stayed as it faced.
bool KeepsFacing(Monster& robot, const GenericRect<float>&) {
    const int facing = robot.facing;
    float vx = 0;
    float vy = 0;
    robot.MyBehavior(0.1f, vx, vy);
    return robot.facing == facing;
}

float Centre(const Monster& robot) { return robot.box.x + robot.box.w * 0.5f; }

const Probe kProbes[] = {
    {"the shooter's head room", Shooter, HeadRoom, TurnsAtIt},
    {"the melee robot's head room",
     [](Arena& arena) { return Walker<MeleeBot>(arena, walkerrobot::StatePatrol, 1); }, HeadRoom, TurnsAtIt},
    {"the melee robot's look around facing left",
     [](Arena& arena) { return Walker<MeleeBot>(arena, walkerrobot::StateLookAround, 1); },
     [](const Monster& r) { return GenericRect<float>{r.box.x, r.box.y, 48, 12}; }, KeepsFacing},
    {"the melee robot's look around facing right",
     [](Arena& arena) { return Walker<MeleeBot>(arena, walkerrobot::StateLookAround, 0); },
     [](const Monster& r) { return GenericRect<float>{r.box.x, r.box.y - 48, 48, 12}; }, KeepsFacing},
    {"the pyro robot's ledge facing left",
     [](Arena& arena) { return Walker<PyroBot>(arena, walkerrobot::StatePatrol, 1); },
     [](const Monster& r) { return GenericRect<float>{Centre(r) - 8, r.box.y + r.box.h + 8, 8, 8}; }, KeepsFacing},
    {"the pyro robot's ledge facing right",
     [](Arena& arena) { return Walker<PyroBot>(arena, walkerrobot::StatePatrol, 0); },
     [](const Monster& r) { return GenericRect<float>{Centre(r) + 8 + r.box.w, r.box.y + r.box.h + 8, 8, 8}; },
     KeepsFacing},
};

TEST(GroundProbes, CountOnlySolidObjectsAndPlatforms) {
    // The melee robot jumps on a draw of 40 or less.
    testkit::FedDraws draws({0});
    for (const Probe& probe : kProbes) {
        for (const Thing& thing : kThings) {
            SCOPED_TRACE(testing::Message() << probe.name << ", " << thing.name);
            Arena arena(Room());
            Monster* robot = probe.place(arena);
            ASSERT_NE(robot, nullptr);
            const GenericRect<float> rect = probe.rect(*robot);
            if (thing.lay) thing.lay(arena, rect);
            if (testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(probe.look(*robot, rect), thing.counts);
        }
    }
}

}  // namespace
