// Box scans against the pool manager, the adjusting searches and the warps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "objects/collision.h"
#include "objects/poolmanager.h"
#include "probes.h"

namespace {

using Rect = GenericRect<float>;

// A level in miniature: movers in pool 0, walls in pool 1, group 0 = the walls.
class World {
public:
    World() {
        // Registration order gives the pool index: ProbeA becomes pool 0 and ProbeB pool 1, which
        // the group below refers to by number.
        manager.Register<ProbeA>(8);
        manager.Register<ProbeB>(400);
        walls = manager.CreatePoolGroup({1});
    }
    // The box is set on the prototype before it is added, because the constructor takes only a
    // position. The returned pointer is the pooled instance, the one that collects notifications.
    ProbeA* Mover(Rect box) {
        ProbeA prototype(box.x, box.y);
        prototype.box = box;
        return static_cast<ProbeA*>(manager.AddInstance(prototype));
    }
    ProbeB* Wall(Rect box, bool solid = true) {
        ProbeB prototype(box.x, box.y);
        prototype.box = box;
        prototype.solid = solid;
        return static_cast<ProbeB*>(manager.AddInstance(prototype));
    }

    PoolManager manager{false, true};
    // Until the constructor fills it in, this is -1, which the Collision scans read as the whole
    // live list and not as a group.
    int walls = -1;
};

// dx and dy are speeds, and the tests pass 0.25 as the time, so a speed of 8 means a move of 2
// pixels. The code is the expected return value, -1 when nothing cut the move, and notifications
// counts the entries in the mover's collision list.
struct IndependentRow {
    const char* name;
    Rect mover;
    Rect wall;
    float dx, dy;
    float expectDx, expectDy;
    int code;
    int notifications;
};

TEST(AdjustCollisionIndependent, CutsEachAxisAsTheSearchesDo) {
    // Touching counts as a hit. In the first row the gap is 92 - 91 = 1 pixel: speed 4 would move
    // exactly 1 and touch, so the search keeps 3, a move of 0.75. The fall has a gap of 2, so 8
    // would touch and 7 stays. Embedded by 0.1, a speed of -1 lifts the bottom edge from 16 to
    // 15.75, clear of 15.9; embedded by 0.25, the same lift still touches and the result is 0.
    const IndependentRow rows[] = {
        {"right, stops short", {83, 0, 8, 8}, {92, 0, 8, 8}, 8, 0, 3, 0, 2, 1},
        {"left, exact gap", {93, 0, 8, 8}, {84, 0, 8, 8}, -8, 0, 0, 0, 3, 1},
        {"left, first probe touches", {92.25f, 0, 8, 8}, {84, 0, 8, 8}, -8, 0, -2, 0, 3, 1},
        {"falling onto a floor", {0, 0, 8, 16}, {0, 18, 8, 8}, 0, 10, 0, 7, 0, 1},
        {"embedded a little", {0, 0, 8, 16}, {0, 15.9f, 8, 8}, 0, 10, 0, -1, 3, 2},
        {"embedded by a step", {0, 0, 8, 16}, {0, 15.75f, 8, 8}, 0, 10, 0, 0, 3, 2},
        {"jump into a far ceiling", {0, 20, 8, 16}, {0, 11.5f, 8, 8}, 0, -8, 0, 0, 1, 1},
        {"jump into a near ceiling", {0, 20, 8, 16}, {0, 11.9f, 8, 8}, 0, -8, 0, -2, 1, 1},
        {"resting, sliding", {0, 0, 8, 16}, {-20, 16, 60, 8}, 4, 0, 0, 0, 2, 2},
        {"clear of everything", {0, 0, 8, 8}, {50, 50, 8, 8}, 4, 4, 4, 4, -1, 0},
        {"not moving", {0, 0, 8, 8}, {0, 0, 8, 8}, 0, 0, 0, 0, -1, 0},
    };
    for (const IndependentRow& row : rows) {
        // A fresh world for each row keeps walls and notifications of earlier rows out of the
        // count.
        World world;
        ProbeA* mover = world.Mover(row.mover);
        world.Wall(row.wall);
        float dx = row.dx;
        float dy = row.dy;
        const int code = Collision::AdjustCollisionIndependent(dx, dy, 0.25f, mover, world.manager, world.walls,
                                                               1.0f, true);
        EXPECT_EQ(code, row.code) << row.name;
        EXPECT_FLOAT_EQ(dx, row.expectDx) << row.name;
        EXPECT_FLOAT_EQ(dy, row.expectDy) << row.name;
        EXPECT_EQ(static_cast<int>(mover->collisions.size()), row.notifications) << row.name;
    }
}

TEST(AdjustCollisionIndependent, StopsAtTheFirstObjectThatEndsTheMove) {
    World world;
    ProbeA* mover = world.Mover({0, 0, 8, 16});
    world.Wall({-20, 16, 60, 8});   // the floor it rests on
    // This wall touches the mover's bottom edge just as the floor does, but it was added later, so
    // the scan has to end before it is notified.
    ProbeB* later = world.Wall({0, 16, 8, 8});
    float dx = 4;
    float dy = 0;
    EXPECT_EQ(Collision::AdjustCollisionIndependent(dx, dy, 0.25f, mover, world.manager, world.walls, 1, true), 2);
    for (GameObject* seen : mover->collisions) EXPECT_NE(seen, later);
}

TEST(AdjustCollisionIndependent, RefusesSearchesThatCouldNotEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row is dx, dy and the search step. A step of zero, below zero or not a number would
    // never reach the goal, and neither would any step towards an infinite or undefined one.
    const float rows[][3] = {{4, 0, 0}, {4, 0, -1}, {4, 0, nan}, {inf, 0, 1}, {0, -inf, 1}, {nan, 1, 1}};
    for (const auto& row : rows) {
        World world;
        ProbeA* mover = world.Mover({0, 0, 8, 8});
        // The wall covers the mover entirely, so even a single scan would leave a notification;
        // the empty list below shows that the call returned before scanning.
        world.Wall({-100, -100, 300, 300});
        float dx = row[0];
        float dy = row[1];
        EXPECT_EQ(Collision::AdjustCollisionIndependent(dx, dy, 0.25f, mover, world.manager, world.walls, row[2], true),
                  -1);
        EXPECT_TRUE(mover->collisions.empty());
    }
}

TEST(AdjustCollisionIndependent, AFarGoalEndsTheSearchAllTheSame) {
    World world;
    ProbeA* mover = world.Mover({0, 0, 8, 8});
    // At a time of 0.25 the goal of 1e30 is a move of 2.5e29, which puts the mover right on this
    // wall. Counting there in steps of 0.1 cannot work: a float total stops growing at about two
    // million, where 0.1 is less than half the distance to the next float.
    world.Wall({2.5e29f, 0, 8, 8});
    float dx = 1e30f;
    float dy = 0;
    EXPECT_EQ(Collision::AdjustCollisionIndependent(dx, dy, 0.25f, mover, world.manager, world.walls, 0.1f, true), 2);
    EXPECT_LT(dx, 1e30f);
}

TEST(AdjustCollisionIndependent, SurvivesSpawnsAndScansInsideTheNotification) {
    // The same fall onto a row of floor objects, quietly, with a notification that spawns
    // enough to move the lists and reads them at once, and with one that also runs a
    // whole scan of its own (which copies the grown list while the outer scan reads its copy).
    enum Notified { Nothing, Spawns, SpawnsAndScans };
    // Builds a whole world for each run and returns the touched floor pieces as indices followed
    // by the return code. Pointers from separate worlds could not be compared, but indices can.
    auto fall = [](Notified notified, int group) {
        World world;
        ProbeA* mover = world.Mover({0, 0, 8, 16});
        ProbeA* other = world.Mover({4, 0, 8, 16});
        std::vector<GameObject*> floor;
        // The pieces start 2 pixels apart and are 8 wide, so several lie under the mover at once,
        // and their tops at 15.9 are already 0.1 inside it.
        for (int i = 0; i < 6; ++i) floor.push_back(world.Wall({static_cast<float>(i) * 2.0f, 15.9f, 8, 8}));
        int spawned = 0;
        if (notified != Nothing) {
            mover->onCollision = [&, notified](ProbeA* self, GameObject*) {
                // The spawned walls stand at x 200 and beyond, far from both movers. They lengthen
                // the lists without changing what the fall should touch.
                for (int i = 0; i < 40; ++i, ++spawned)
                    world.Wall({200.0f + static_cast<float>(spawned), 0, 1, 1});
                // Reads the list straight after it has grown, while the outer scan is still in
                // progress.
                EXPECT_TRUE(Collision::CheckCollision(self->box, self, world.manager, group, true));
                if (notified == SpawnsAndScans) {
                    float odx = 1;
                    float ody = 10;
                    Collision::AdjustCollisionIndependent(odx, ody, 0.25f, other, world.manager, group, 0.5f, true);
                    EXPECT_EQ(ody, 0) << "the inner scan finds the floor too";
                }
            };
        }
        float dx = 3;
        float dy = 10;
        const int code =
            Collision::AdjustCollisionIndependent(dx, dy, 0.25f, mover, world.manager, group, 0.5f, true);
        std::vector<int> seen;
        for (GameObject* touched : mover->collisions) {
            const auto at = std::find(floor.begin(), floor.end(), touched);
            // An object outside the floor row is recorded as -1, so an unexpected hit still shows
            // up in the comparison.
            seen.push_back(at == floor.end() ? -1 : static_cast<int>(at - floor.begin()));
        }
        seen.push_back(code);
        if (notified != Nothing) {
            // One notification spawns 40 walls, so a larger number proves that at least a second
            // one followed.
            EXPECT_GT(spawned, 40) << "the scan went on after the first spawn";
        }
        return seen;
    };
    // Group 0 scans only the walls; -1 scans the whole live list, which also holds the two movers.
    for (int group : {0, -1}) {
        const std::vector<int> quiet = fall(Nothing, group);
        EXPECT_EQ(fall(Spawns, group), quiet) << "group " << group;
        EXPECT_EQ(fall(SpawnsAndScans, group), quiet) << "group " << group;
        // Two touched objects and the code make three entries. Without this, the runs could agree
        // simply because nothing was hit.
        EXPECT_GE(quiet.size(), 3u);
    }
}

struct AdjustRow {
    const char* name;
    float dx, dy;
    int code;
};

// Unlike the independent search, a hit here clears both speeds, even if one axis alone would have
// been free.
TEST(AdjustCollision, TheFirstHitStopsBothAxes) {
    // The wall starts 1 pixel to the right of the mover. Speed 4 moves it by 1 and touches; 3.9
    // moves it by 0.975 and leaves a gap, so the speeds come back untouched.
    const AdjustRow rows[] = {
        {"ends touching", 4, 1, 4},
        {"ends with a gap", 3.9f, 0, -1},
        {"not moving", 0, 0, -1},
        {"away from it", -4, 0, -1},
    };
    for (const AdjustRow& row : rows) {
        World world;
        ProbeA* mover = world.Mover({0, 0, 8, 8});
        world.Wall({0, 0, 8, 8});  // already overlapping, but not solid
        world.Wall({0, 0, 8, 8}, false)->Kill();
        ProbeB* wall = world.Wall({9, 4, 8, 8});
        // A twin in the same place as the wall: the exact list below holds only the first, so the
        // scan ends there.
        world.Wall({9, 4, 8, 8});
        // Turns off the solid flag of the first wall, which lies right on top of the mover and
        // would otherwise be hit in every row.
        world.manager.pools[1].getInstance(0)->solid = false;
        float dx = row.dx;
        float dy = row.dy;
        EXPECT_EQ(Collision::AdjustCollision(dx, dy, 0.25f, mover, world.manager, world.walls, true), row.code)
            << row.name;
        if (row.code == 4) {
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
            EXPECT_EQ(mover->collisions, std::vector<GameObject*>{wall}) << row.name;
        } else {
            EXPECT_EQ(dx, row.dx);
            EXPECT_EQ(dy, row.dy);
            EXPECT_TRUE(mover->collisions.empty()) << row.name;
        }
    }
}

TEST(Scans, QueriesSkipTheExcludedTheDeadAndTheNonSolid) {
    World world;
    ProbeA* self = world.Mover({0, 0, 10, 10});
    ProbeB* solid = world.Wall({10, 10, 5, 5});  // touches a corner
    ProbeB* soft = world.Wall({2, 2, 2, 2}, false);
    world.Wall({5, 5, 1, 1})->Kill();
    world.Wall({30, 30, 5, 5});
    // Results come in the order the walls were added. The corner at 10,10 is shared by a single
    // point and still counts as touching.
    EXPECT_EQ(Collision::GetCollidingObjects(self, world.manager, world.walls, false),
              (std::vector<GameObject*>{solid, soft}));
    EXPECT_EQ(Collision::GetCollidingObjects(self, world.manager, world.walls, true),
              std::vector<GameObject*>{solid});
    EXPECT_EQ(Collision::GetCollidingObject(self, world.manager, world.walls, false), solid);
    // The whole live list holds the mover itself, which is never returned.
    EXPECT_EQ(Collision::GetCollidingObjects(self, world.manager, -1, false),
              (std::vector<GameObject*>{solid, soft}));

    // This rectangle reaches only the mover, as the soft wall starts at 2,2. Excluding nobody
    // finds it, and excluding the mover leaves nothing.
    EXPECT_TRUE(Collision::CheckCollision(Rect{0, 0, 1, 1}, nullptr, world.manager, -1, false));
    EXPECT_FALSE(Collision::CheckCollision(Rect{0, 0, 1, 1}, self, world.manager, -1, false));
    EXPECT_FALSE(Collision::CheckCollision(Rect{16, 16, 1, 1}, nullptr, world.manager, world.walls, false));
    EXPECT_FALSE(Collision::CheckCollision(Rect{0, 0, 1, 1}, nullptr, world.manager, 5, false))
        << "an unknown group holds nothing";

    // The first rectangle has no area but lies inside the soft wall and still hits. The result
    // follows the walls, not the input: the solid wall was added first, so its rectangle leads.
    std::vector<Rect> rects = {{3, 3, 0, 0}, {11, 11, 1, 1}, {100, 100, 1, 1}};
    EXPECT_EQ(Collision::CheckCollision(rects, nullptr, world.manager, world.walls, false),
              (std::vector<Rect>{{11, 11, 1, 1}, {3, 3, 0, 0}}));
}

struct WarpRow {
    const char* name;
    Rect a, b;
    float dirX, dirY;
    bool moved;
    float x, y;
};

TEST(SoftWarpAway, AlongADirection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Touching still counts as overlap. In the first row the other box ends at 12, so y 12 is not
    // enough and 13 is; in the second it ends at 16, which gives 17. Rows that do not move expect
    // the starting position 0,0.
    const WarpRow rows[] = {
        {"overlapping", {0, 0, 8, 8}, {0, 4, 8, 8}, 0, 2, true, 0, 13},
        {"touching", {0, 0, 8, 8}, {0, 8, 8, 8}, 0, 2, true, 0, 17},
        {"apart", {0, 0, 8, 8}, {0, 9, 8, 8}, 0, 2, false, 0, 0},
        {"no direction", {0, 0, 8, 8}, {0, 4, 8, 8}, 0, 0, false, 0, 0},
        {"direction too small to move", {0, 0, 8, 8}, {0, 4, 8, 8}, 0, 1e-30f, false, 0, 0},
        {"direction not a number", {0, 0, 8, 8}, {0, 4, 8, 8}, nan, 1, false, 0, 0},
        {"box not a number", {0, 0, 8, 8}, {0, nan, 8, 8}, 0, 2, false, 0, 0},
    };
    for (const WarpRow& row : rows) {
        ProbeA a(0, 0);
        ProbeA b(0, 0);
        a.box = row.a;
        b.box = row.b;
        EXPECT_EQ(Collision::SoftWarpAway(&a, &b, GenericPoint<float>(row.dirX, row.dirY)), row.moved) << row.name;
        EXPECT_FLOAT_EQ(a.box.x, row.x) << row.name;
        EXPECT_FLOAT_EQ(a.box.y, row.y) << row.name;
    }
}

TEST(SoftWarpAway, AwayFromTheOtherCentre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float down = 0;
    for (int i = 0; i < 41; ++i) down += 0.2f;  // as the search accumulates it
    // In these rows the move runs at right angles to the line between the centres. Leaving a box 8
    // high or wide takes 41 steps of 0.2, since 40 steps make about 8 and that still touches.
    const WarpRow rows[] = {
        {"b to the right: down", {0, 0, 8, 8}, {4, 0, 8, 8}, 0, 0, true, 0, down},
        {"same centre: down", {0, 0, 8, 8}, {0, 0, 8, 8}, 0, 0, true, 0, down},
        {"b below: right", {0, 0, 8, 8}, {0, 4, 8, 8}, 0, 0, true, down, 0},
        {"b to the left: up", {0, 0, 8, 8}, {-4, 0, 8, 8}, 0, 0, true, 0, -down},
        {"apart", {0, 0, 8, 8}, {20, 0, 8, 8}, 0, 0, false, 0, 0},
        {"not a number", {0, 0, 8, 8}, {nan, 0, 8, 8}, 0, 0, false, 0, 0},
    };
    for (const WarpRow& row : rows) {
        ProbeA a(0, 0);
        ProbeA b(0, 0);
        a.box = row.a;
        b.box = row.b;
        EXPECT_EQ(Collision::SoftWarpAway(&a, &b), row.moved) << row.name;
        EXPECT_NEAR(a.box.x, row.x, 1e-4) << row.name;
        EXPECT_NEAR(a.box.y, row.y, 1e-4) << row.name;
    }
    // The rounded sum stays below 8.2f, so the rows use the accumulated value and not the literal.
    EXPECT_LT(down, 8.2f);
}

TEST(WarpAway, PutsTheRectangleBesideTheOther) {
    const struct {
        Rect r, o, expected;
    } rows[] = {
        {{0, 10, 4, 4}, {0, 0, 10, 10}, {-4, -4, 4, 4}},   // centred lower: above, to the left
        {{8, -5, 4, 4}, {0, 0, 10, 10}, {10, 10, 4, 4}},   // higher, centred right: below, right
        {{-2, -5, 4, 4}, {0, 0, 10, 10}, {-4, 10, 4, 4}},  // higher, centred left: below, left
    };
    for (const auto& row : rows) {
        // WarpAway writes its result into the rectangle it is given, so it gets a copy of the
        // constant row.
        Rect r = row.r;
        EXPECT_TRUE(Collision::WarpAway(r, row.o));
        EXPECT_EQ(r, row.expected);
    }
}

}  // namespace
