#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One line of the animation rule file: tile `from` becomes `to` once it has shown
// for more than `time` frame-time units.
struct AnimationRule {
    int from = 0;
    int to = 0;
    float time = 0;
};

// The animation rules indexed by source tile, and one frame's steps of a cell worked
// out once per cell state. A cell listed n times takes n steps a frame, each adding dt
// to its timer and firing the first rule of its tile (file order) whose time the timer
// has passed. The steps depend on the tile, the timer and n alone, and every cell of one
// load-time tile has the same ones, so a frame costs one lookup a cell and one run of
// steps a state instead of cells x listings x rules.
class TileRuleIndex {
public:
    // What one cell's listings did in a frame.
    struct Outcome {
        uint16_t tile = 0;
        float timer = 0;
        bool fired = false;
        // The last fired rule's target, as drawn: it may lie beyond a tile's 16 bits.
        int drawn = 0;
    };

    void Build(const std::vector<AnimationRule>& rules);
    // How many rules have this tile as their source.
    int RulesOf(int tile) const;
    // The outcomes kept are for one dt only.
    void StartFrame(float dt);
    Outcome Advance(uint16_t tile, float timer, int listings);

private:
    // One source tile's rules in file order, with the least time up to each rule: the
    // first rule a timer passes is found by halving that falling list.
    struct SourceRules {
        std::vector<int> to;
        std::vector<float> leastTimeSoFar;
    };
    struct State {
        uint16_t tile;
        uint32_t timerBits;
        int listings;
        bool operator==(const State&) const = default;
    };
    struct StateHash {
        size_t operator()(const State& state) const;
    };
    const SourceRules* Find(uint16_t tile) const;
    Outcome Run(uint16_t tile, float timer, int listings) const;

    std::unordered_map<uint16_t, SourceRules> bySource;
    std::unordered_map<State, Outcome, StateHash> thisFrame;
    float frameDt = 0;
};
