// Every walking gun robot the levels ship keeps to the stretch of ground its map gives it,
// however long the dog takes to come: a robot that walks off its place before the dog
// arrives leaves the way in to it (a step to drop from, a stone to stand on) for nothing,
// and one that walks far may cross a pit or fall where the dog fights the boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/ranged.h"
#include "game/level/gamelevel.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

// A minute of play at sixty frames a second.
constexpr float kFrameUnits = 1.0f / 6;
constexpr int kFrames = 3600;

struct Place {
    const char* level;
    int column;  // the robot's cell
    // The stretch its box keeps to, left and right ends in pixels, and its floor's top.
    float left, right, floor;
    const char* what;
};

const Place kPlaces[] = {
    {"tolvanu:3.xml", 12, 176, 224, 80, "the lake's first: between its step (columns 8-10) and the post at 14"},
    {"tolvanu:3.xml", 48, 752, 800, 80, "the lake's second: between its step (44-46) and the post at 50"},
    {"tolvanu:4.xml", 14, 128, 240, 176, "the burrow's first: at the stone (7) the dog stands on"},
    {"tolvanu:4.xml", 91, 1392, 1488, 176, "the burrow's second: between the stone (86) and the gate post (93)"},
    {"tolvanu:wolf.xml", 17, 128, 336, 160, "the wolf's: on the ice and snow, between the step (6-7) and the cliff (21)"},
};

int Column(const Ranged& robot) { return static_cast<int>(std::lround(robot.box.x / 16)); }

// The robot alone, updated from the level's start as if the dog's view held it the whole
// time, with the dog standing at its start.
TEST(WalkingGunRobots, EachKeepsToItsPlaceFromTheLevelsStartUntilTheDogComes) {
    for (const Place& c : kPlaces) {
        SCOPED_TRACE(c.what);
        testkit::LevelSim sim(c.level);
        sim.Start();
        Ranged* robot = nullptr;
        for (Ranged* r : sim.Live<Ranged>())
            if (Column(*r) == c.column) robot = r;
        ASSERT_NE(robot, nullptr);
        float left = robot->box.x;
        float right = robot->box.x + robot->box.w;
        float lowest = 0;
        int frame = 0;
        for (; frame < kFrames && !robot->IsDead(); ++frame) {
            robot->Update(kFrameUnits);
            left = std::min(left, robot->box.x);
            right = std::max(right, robot->box.x + robot->box.w);
            lowest = std::max(lowest, robot->box.y + robot->box.h);
        }
        EXPECT_EQ(frame, kFrames) << "it died";
        EXPECT_GE(left, c.left);
        EXPECT_LE(right, c.right);
        EXPECT_LE(lowest, c.floor + 1) << "it fell off its floor";
    }
}

// The table holds every walking gun robot of every level.
TEST(WalkingGunRobots, TheTableHoldsEveryOneTheLevelsShip) {
    for (const std::string& file : testkit::ShippedLevels()) {
        SCOPED_TRACE(file);
        testkit::LevelSim sim(file);
        sim.Start();
        for (Ranged* robot : sim.Live<Ranged>()) {
            const int column = Column(*robot);
            const bool listed = std::any_of(std::begin(kPlaces), std::end(kPlaces),
                                            [&](const Place& c) { return file == c.level && c.column == column; });
            EXPECT_TRUE(listed) << "the robot at column " << column;
        }
    }
}

}  // namespace
