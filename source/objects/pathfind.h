#pragma once

#include <deque>
#include <vector>

#include "core/geometry.h"

// A search node: a block's column and row, and the key it is expanded by.
class PFNode : public GenericPoint<float> {
public:
    PFNode() = default;
    PFNode(float column, float row, int nodeLevel, int nodePriority)
        : GenericPoint<float>(column, row), level(nodeLevel), priority(nodePriority) {}
    ~PFNode() override {}

    int level = 0;
    int priority = 0;
};

// Greater priority sorts first, so a standard priority queue yields the smallest.
bool operator<(const PFNode& a, const PFNode& b);

// A way across a grid of square blocks, some blocked, moving in 4 or 8 directions:
// a best-first search from the goal guided by the distance to the start, within a
// budget of half the grid's blocks. Maps are indexed [column][row].
class PathFind {
public:
    PathFind() = default;
    // An empty finder, with a log line, when the block size is not positive.
    PathFind(int width, int height, int directions, int blockSize);

    // The block of a world position; false outside the grid (negative positions too).
    bool AddBlock(int x, int y, bool isBlocked);
    // Block corners from the start's block up to the goal's, the goal's left out; empty
    // when there is no way, when either end lies outside the grid, or on an empty finder.
    std::deque<GenericPoint<float>> Find(GenericPoint<int> start, GenericPoint<int> goal);
    void Render();
    void Close();

    GenericPoint<int> gridSize{0, 0};
    std::vector<std::vector<int>> blocked;
    std::vector<std::vector<int>> directionMap;
    std::vector<std::vector<int>> closedMap;
    std::vector<std::vector<int>> openMap;
    int directions = 8;
    int blockSize = 0;
    int dx[8] = {};
    int dy[8] = {};
    int openIndex = 0;
    PFNode current;
    PFNode neighbour;
    int dir = 0;
    int backDir = 0;
    int cx = 0;
    int cy = 0;
    int nx = 0;
    int ny = 0;
    GenericPoint<int> goal{0, 0};

private:
    bool Inside(int column, int row) const {
        return column >= 0 && row >= 0 && column < gridSize.x && row < gridSize.y;
    }
    std::deque<GenericPoint<float>> BuildPath(GenericPoint<int> start);
};
