/*
 * Finds a way over a block grid by searching backwards, from the goal to the start. Each block
 * reached records the direction back to the block it was found from, so BuildPath can walk forward
 * from the start without reversing anything. AddBlock's marks persist between searches, while Find
 * clears the other maps. The search keeps its working state in members, so one finder serves one
 * search at a time.
 */
#include "objects/pathfind.h"

#include <cmath>
#include <queue>

#include "core/console.h"
#include "graphics/renderhelp.h"

namespace {
using OpenList = std::priority_queue<PFNode>;

// The order matters: the opposite of a direction lies half the table further on, and Find relies
// on that to record the way back.
constexpr int kSteps8[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int kSteps4[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

std::vector<std::vector<int>> Grid(int columns, int rows) {
    return std::vector<std::vector<int>>(static_cast<size_t>(columns), std::vector<int>(static_cast<size_t>(rows), 0));
}

void Fill(std::vector<std::vector<int>>& map, int value) {
    for (std::vector<int>& column : map) column.assign(column.size(), value);
}

// Ten times the distance to the start, as the search has always weighed it.
int Priority(int column, int row, int startColumn, int startRow) {
    // Only the position counts, not the length of the route so far, so the path found need not be
    // the shortest.
    const float ddx = static_cast<float>(column - startColumn);
    const float ddy = static_cast<float>(row - startRow);
    const double square = static_cast<double>(ddx) * ddx + static_cast<double>(ddy) * ddy;
    // The fraction is cut off: 3 columns and 4 rows away gives 50, a diagonal neighbour gives 14.
    return static_cast<int>(static_cast<float>(std::sqrt(square)) * 10.0f);
}
}  // namespace

bool operator<(const PFNode& a, const PFNode& b) { return a.priority > b.priority; }

PathFind::PathFind(int width, int height, int directionCount, int block) {
    // On refusal blockSize stays 0, which AddBlock and Find test before they divide by it.
    if (block <= 0 || width < 0 || height < 0) {
        OV_LOG("Cannot find paths on blocks of %d pixels over %d x %d", block, width, height);
        return;
    }
    blockSize = block;
    // A partial block at the right or bottom edge is left out: 100 x 70 pixels in blocks of 32
    // give 3 x 2.
    gridSize = GenericPoint<int>(width / block, height / block);
    blocked = Grid(gridSize.x, gridSize.y);
    directionMap = Grid(gridSize.x, gridSize.y);
    closedMap = Grid(gridSize.x, gridSize.y);
    openMap = Grid(gridSize.x, gridSize.y);
    // A count other than 4 is taken as 8.
    directions = directionCount == 4 ? 4 : 8;
    for (int d = 0; d < directions; ++d) {
        dx[d] = directions == 4 ? kSteps4[d][0] : kSteps8[d][0];
        dy[d] = directions == 4 ? kSteps4[d][1] : kSteps8[d][1];
    }
}

bool PathFind::AddBlock(int x, int y, bool isBlocked) {
    // Negative positions must be refused before the division, which rounds toward zero: -5 / 32
    // would land in column 0.
    if (blockSize <= 0 || x < 0 || y < 0) return false;
    const int column = x / blockSize;
    const int row = y / blockSize;
    if (!Inside(column, row) || blocked.empty()) return false;
    blocked[static_cast<size_t>(column)][static_cast<size_t>(row)] = isBlocked ? 1 : 0;
    return true;
}

std::deque<GenericPoint<float>> PathFind::Find(GenericPoint<int> start, GenericPoint<int> to) {
    if (blockSize <= 0 || blocked.empty() || start.x < 0 || start.y < 0 || to.x < 0 || to.y < 0) return {};
    const int sc = start.x / blockSize;
    const int sr = start.y / blockSize;
    goal = GenericPoint<int>(to.x / blockSize, to.y / blockSize);
    if (!Inside(sc, sr) || !Inside(goal.x, goal.y)) return {};
    // Directions and marks of an earlier search would otherwise mislead this one.
    Fill(directionMap, 0);
    Fill(closedMap, 0);
    Fill(openMap, 0);

    OpenList lists[2];
    openIndex = 0;
    lists[0].push(PFNode(static_cast<float>(goal.x), static_cast<float>(goal.y), 0, 0));
    // On 20 x 10 blocks the budget is 100. It is lowered before the test, so at most 99 blocks are
    // expanded before the search gives up.
    int budget = static_cast<int>(static_cast<double>(gridSize.x * gridSize.y) * 0.5);
    while (!lists[openIndex].empty()) {
        if (--budget <= 0) return {};
        current = lists[openIndex].top();
        lists[openIndex].pop();
        cx = static_cast<int>(current.x);
        cy = static_cast<int>(current.y);
        openMap[cx][cy] = 0;
        closedMap[cx][cy] = 1;
        // Start and goal in the same block also end here, with an empty path, because the goal
        // itself is left out.
        if (cx == sc && cy == sr) return BuildPath(start);
        for (dir = 0; dir < directions; ++dir) {
            nx = cx + dx[dir];
            ny = cy + dy[dir];
            // Only the block stepped onto is tested, so a diagonal may pass between two blocked
            // ones. The goal is queued without this test, but a start that is blocked and differs
            // from the goal is never reached.
            if (!Inside(nx, ny) || blocked[nx][ny] == 1 || closedMap[nx][ny] == 1) continue;
            const int p = Priority(nx, ny, sc, sr);
            // Points from the neighbour back to this block, toward the goal: with 8 directions,
            // direction 1 (1, 1) gives 5 (-1, -1).
            const int back = (dir + directions / 2) % directions;
            neighbour = PFNode(static_cast<float>(nx), static_cast<float>(ny), 0, p);
            // Zero means not waiting. The start is the one block with priority 0, so once queued
            // it comes out ahead of the rest.
            if (openMap[nx][ny] == 0) {
                openMap[nx][ny] = p;
                lists[openIndex].push(neighbour);
                directionMap[nx][ny] = back;
            } else if (openMap[nx][ny] > p) {
                openMap[nx][ny] = p;
                directionMap[nx][ny] = back;
                // Take the waiting node out, gather both lists into one and queue it anew.
                OpenList& here = lists[openIndex];
                OpenList& there = lists[1 - openIndex];
                while (!here.empty() &&
                       !(static_cast<int>(here.top().x) == nx && static_cast<int>(here.top().y) == ny)) {
                    there.push(here.top());
                    here.pop();
                }
                if (!here.empty()) here.pop();
                const bool pourHere = here.size() <= there.size();
                OpenList& from = pourHere ? here : there;
                OpenList& into = pourHere ? there : here;
                while (!from.empty()) {
                    into.push(from.top());
                    from.pop();
                }
                openIndex = pourHere ? 1 - openIndex : openIndex;
                lists[openIndex].push(neighbour);
            }
        }
    }
    return {};
}

// Relies on Find having just reached the start, so that each block on the way holds a direction
// from this search.
std::deque<GenericPoint<float>> PathFind::BuildPath(GenericPoint<int> start) {
    std::deque<GenericPoint<float>> path;
    int c = start.x / blockSize;
    int r = start.y / blockSize;
    // Every step goes one block toward the goal; the walk cannot take more steps than blocks.
    for (int steps = gridSize.x * gridSize.y; !(c == goal.x && r == goal.y) && steps > 0; --steps) {
        backDir = directionMap[c][r];
        // Positions are the blocks' top-left corners in pixels: column 3, row 2 with blocks of 32
        // gives (96, 64).
        path.emplace_back(static_cast<float>(blockSize * c), static_cast<float>(blockSize * r));
        c += dx[backDir];
        r += dy[backDir];
        if (!Inside(c, r)) return {};
    }
    cx = c;
    cy = r;
    return path;
}

void PathFind::Render() {
    if (blocked.empty()) return;
    for (int row = 0; row < gridSize.y; ++row)
        for (int column = 0; column < gridSize.x; ++column) {
            if (blocked[column][row] == 0) continue;
            const int x = column * blockSize;
            const int y = row * blockSize;
            RenderHelp::DrawSquareColorA(x, y, blockSize, blockSize, 100, 100, 100, 200, false);
            RenderHelp::DrawSquareColorA(x, y, blockSize, blockSize, 255, 100, 100, 200, true);
        }
}

// The grid and block sizes stay set; the emptied blocked map is what makes AddBlock, Find and
// Render do nothing afterwards.
void PathFind::Close() {
    blocked.clear();
    directionMap.clear();
    closedMap.clear();
    openMap.clear();
}
