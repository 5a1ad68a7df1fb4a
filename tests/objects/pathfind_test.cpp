// The grid path finder: its grid, blocked blocks, and the paths it finds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <queue>
#include <string>
#include <vector>

#include "objects/pathfind.h"
#include "support/logcapture.h"

namespace {

using Path = std::deque<GenericPoint<float>>;
using P = GenericPoint<int>;

// Turns a path into pairs, which compare with == and which the test library can print when a
// comparison fails.
std::vector<std::pair<float, float>> Points(const Path& path) {
    std::vector<std::pair<float, float>> out;
    for (const GenericPoint<float>& p : path) out.emplace_back(p.x, p.y);
    return out;
}

// std::priority_queue keeps its largest element on top, so the node's operator< is turned round:
// priority 5 counts as less than 4. Pushing 30, 10, 20 therefore pops 10, 20, 30.
TEST(PFNode, TheSmallestPriorityComesFirst) {
    std::priority_queue<PFNode> queue;
    for (int p : {30, 10, 20}) queue.push(PFNode(0, 0, 0, p));
    std::vector<int> order;
    for (; !queue.empty(); queue.pop()) order.push_back(queue.top().priority);
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(PFNode(0, 0, 0, 5) < PFNode(0, 0, 0, 4));
}

// 100 / 16 gives 6 columns and 40 / 16 gives 2 rows; the 4 pixels left over on the right and the 8
// at the bottom belong to no block. The dx and dy arrays are read in pairs, so direction 3 of four
// is one row up.
TEST(PathFind, TheGridIsCutIntoWholeBlocks) {
    PathFind finder(100, 40, 4, 16);
    EXPECT_EQ(finder.gridSize.x, 6);
    EXPECT_EQ(finder.gridSize.y, 2);
    EXPECT_EQ(finder.directions, 4);
    EXPECT_EQ(finder.dx[3], 0);
    EXPECT_EQ(finder.dy[3], -1);
    PathFind eight(64, 64, 6, 16);
    EXPECT_EQ(eight.directions, 8) << "anything but 4 is 8";
    EXPECT_EQ(eight.dx[7], 1);
    EXPECT_EQ(eight.dy[7], -1);
}

TEST(PathFind, BlocksAreMarkedByWorldPosition) {
    PathFind finder(64, 64, 8, 16);
    struct Row {
        int x, y;
        bool accepted;
    };
    const Row rows[] = {{0, 0, true}, {63, 63, true}, {17, 40, true}, {64, 0, false},
                        {0, 64, false}, {-1, 5, false}, {5, -16, false}, {-15, -15, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(finder.AddBlock(row.x, row.y, true), row.accepted);
    }
    // Position 17,40 falls in column 17 / 16 = 1 and row 40 / 16 = 2. The column is the first
    // index.
    EXPECT_EQ(finder.blocked[1][2], 1);
    EXPECT_EQ(finder.blocked[0][0], 1) << "negative positions do not round into block 0";
    EXPECT_TRUE(finder.AddBlock(0, 0, false));
    EXPECT_EQ(finder.blocked[0][0], 0);
    int total = 0;
    for (const auto& column : finder.blocked)
        for (int b : column) total += b;
    // Three rows were accepted. With block 0,0 cleared again, 1,2 and 3,3 remain.
    EXPECT_EQ(total, 2);
}

// A path lists block corners in world units, from the start's block up to the one before the
// goal's. From 0,0 to 48,48 that is 0, 16 and 32 on both axes, without 48. Positions 3,3 and 10,12
// share block 0,0, so the path is empty, the same answer as when there is no way.
TEST(PathFind, PathsOnAnOpenGrid) {
    struct Row {
        const char* name;
        int directions;
        int size;
        P start, goal;
        std::vector<std::pair<float, float>> path;
    };
    const Row rows[] = {
        {"a diagonal", 8, 64, {0, 0}, {48, 48}, {{0, 0}, {16, 16}, {32, 32}}},
        {"the same block", 8, 64, {3, 3}, {10, 12}, {}},
        {"a straight line", 4, 64, {0, 16}, {48, 16}, {{0, 16}, {16, 16}, {32, 16}}},
        {"a small grid", 8, 48, {0, 0}, {16, 0}, {{0, 0}}},  // 3 x 3 blocks: a budget of 4 is enough
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PathFind finder(row.size, row.size, row.directions, 16);
        EXPECT_EQ(Points(finder.Find(row.start, row.goal)), row.path);
    }
}

// The grid is 3 x 1 and nothing is blocked, yet even a goal two blocks away gives an empty path.
// Compare the 3 x 3 grid above, where a neighbouring goal is found.
TEST(PathFind, AGridOfThreeBlocksHasNoBudget) {
    PathFind finder(48, 16, 8, 16);
    EXPECT_TRUE(finder.Find(P(0, 0), P(32, 0)).empty());
    EXPECT_TRUE(finder.Find(P(0, 0), P(5, 5)).empty());
}

// The start block is tested like the others, so a caller whose own tile is marked has to unmark it
// before asking for a path.
TEST(PathFind, ABlockedStartIsNeverReached) {
    PathFind finder(64, 64, 8, 16);
    finder.AddBlock(0, 0, true);
    EXPECT_TRUE(finder.Find(P(0, 0), P(48, 48)).empty());
}

TEST(PathFind, EndsOutsideTheGridOrAnEmptyFinderGiveNoPath) {
    PathFind finder(64, 64, 8, 16);
    for (const auto& [start, goal] : {std::pair{P(0, 0), P(64, 0)}, std::pair{P(0, 0), P(0, 100)},
                                      std::pair{P(-16, 0), P(32, 32)}, std::pair{P(70, 0), P(0, 0)},
                                      std::pair{P(0, 0), P(-1, -1)}})
        EXPECT_TRUE(finder.Find(start, goal).empty()) << start.x << "," << start.y << " to " << goal.x << "," << goal.y;
    PathFind empty;
    EXPECT_TRUE(empty.Find(P(0, 0), P(16, 16)).empty());
    EXPECT_FALSE(empty.AddBlock(0, 0, true));
    empty.Render();
    // A block size of zero could not be divided by, and a negative one makes no grid. Both are
    // reported and leave a finder that acts like a default-built one.
    for (int block : {0, -16}) {
        // Set up before the finder, since the message is logged while the finder is constructed.
        testkit::LogCapture log;
        PathFind none(64, 64, 8, block);
        EXPECT_TRUE(log.Mentions("Cannot find paths on blocks of"));
        EXPECT_EQ(none.gridSize.x, 0);
        EXPECT_TRUE(none.Find(P(0, 0), P(16, 16)).empty());
        EXPECT_FALSE(none.AddBlock(0, 0, true));
    }
    // On an open grid the same ends give three points, so the empty path below comes from closing.
    finder.Close();
    EXPECT_TRUE(finder.Find(P(0, 0), P(48, 48)).empty());
    EXPECT_FALSE(finder.AddBlock(0, 0, true));
    finder.Render();
}

// Every step of a path goes to a free neighbouring block, and the last one is next to the goal.
void ExpectWalkable(const PathFind& finder, const Path& path, P goal, int directions) {
    ASSERT_FALSE(path.empty());
    std::vector<P> blocks;
    for (const GenericPoint<float>& p : path) blocks.emplace_back(int(p.x) / 16, int(p.y) / 16);
    // Find leaves the goal out, so it is added here to have the last step checked too.
    blocks.push_back(P(goal.x / 16, goal.y / 16));
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(finder.blocked[blocks[i].x][blocks[i].y], 0) << "step " << i;
        // The first block has no step leading to it, but it still had to be free.
        if (i == 0) continue;
        const int ddx = std::abs(blocks[i].x - blocks[i - 1].x);
        const int ddy = std::abs(blocks[i].y - blocks[i - 1].y);
        EXPECT_LE(ddx, 1) << "step " << i;
        EXPECT_LE(ddy, 1) << "step " << i;
        // Two equal blocks in a row would pass the limits above, so a step that stays in place is
        // ruled out here.
        EXPECT_EQ(ddx + ddy > 0, true) << "step " << i;
        if (directions == 4) {
            EXPECT_EQ(ddx + ddy, 1) << "no diagonal step " << i;
        }
    }
}

// The wall stands at x 96 and ends with row 9, at y 144, which leaves rows 10 and 11 open. A path
// must therefore contain a point with x 96 and y 160 or more. Exact float comparison works because
// the points are whole multiples of 16.
TEST(PathFind, AWayRoundAWall) {
    for (int directions : {4, 8}) {
        SCOPED_TRACE(directions);
        // 12 x 12 blocks, a wall down column 6 from row 0 to row 9: the way is under it.
        PathFind finder(192, 192, directions, 16);
        for (int row = 0; row <= 9; ++row) finder.AddBlock(6 * 16, row * 16, true);
        const P start(2 * 16, 2 * 16), goal(10 * 16, 2 * 16);
        const Path path = finder.Find(start, goal);
        ExpectWalkable(finder, path, goal, directions);
        EXPECT_EQ(path.front().x, 32);
        EXPECT_EQ(path.front().y, 32);
        bool under = false;
        for (const GenericPoint<float>& p : path) under = under || (p.x == 96 && p.y >= 160);
        EXPECT_TRUE(under) << "through the one gap";
    }
}

// Column 4 is blocked in its full height of 8 rows. A diagonal step also moves just one column, so
// eight directions do not help to jump over it.
TEST(PathFind, AClosedWallLeavesNoWay) {
    PathFind finder(128, 128, 8, 16);
    for (int row = 0; row < 8; ++row) finder.AddBlock(4 * 16, row * 16, true);
    EXPECT_TRUE(finder.Find(P(16, 16), P(7 * 16, 16)).empty());
}

}  // namespace
