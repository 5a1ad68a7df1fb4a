/*
 * Works out how animated tiles change in a frame. Build files the rules under their source tile
 * and must run before cells are advanced. StartFrame then sets the time step and drops the last
 * frame's outcomes, after which Advance steps each cell, sharing the outcome among cells in the
 * same state when the step count is high.
 */
#include "game/level/tilerules.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

void TileRuleIndex::Build(const std::vector<AnimationRule>& rules) {
    bySource.clear();
    thisFrame.clear();
    for (const AnimationRule& rule : rules) {
        // A tile index has 16 bits: a source outside them matches no cell.
        if (rule.from < 0 || rule.from > std::numeric_limits<uint16_t>::max()) continue;
        SourceRules& source = bySource[static_cast<uint16_t>(rule.from)];
        // Times 30, 50, 10 are stored as 30, 30, 10. A timer of 12 first passes the third entry,
        // and one of 31 the first, just as a search in file order would find.
        const float least =
            source.leastTimeSoFar.empty() ? rule.time : std::min(source.leastTimeSoFar.back(), rule.time);
        source.to.push_back(rule.to);
        source.leastTimeSoFar.push_back(least);
    }
}

int TileRuleIndex::RulesOf(int tile) const {
    if (tile < 0 || tile > std::numeric_limits<uint16_t>::max()) return 0;
    const SourceRules* source = Find(static_cast<uint16_t>(tile));
    return source == nullptr ? 0 : static_cast<int>(source->to.size());
}

void TileRuleIndex::StartFrame(float dt) {
    thisFrame.clear();
    frameDt = dt;
}

TileRuleIndex::Outcome TileRuleIndex::Advance(uint16_t tile, float timer, int listings) {
    // A few steps cost less than the lookup that would save them.
    constexpr int kFewSteps = 16;
    if (listings <= kFewSteps) return Run(tile, timer, listings);
    // The timer is keyed by its bits, so only exactly equal timers share an outcome.
    const State state{tile, std::bit_cast<uint32_t>(timer), listings};
    const auto known = thisFrame.find(state);
    if (known != thisFrame.end()) return known->second;
    return thisFrame.emplace(state, Run(tile, timer, listings)).first->second;
}

size_t TileRuleIndex::StateHash::operator()(const State& state) const {
    const uint64_t packed = (static_cast<uint64_t>(state.timerBits) << 32) ^ (static_cast<uint64_t>(state.tile) << 16) ^
                            static_cast<uint32_t>(state.listings);
    return std::hash<uint64_t>()(packed);
}

const TileRuleIndex::SourceRules* TileRuleIndex::Find(uint16_t tile) const {
    const auto found = bySource.find(tile);
    return found == bySource.end() ? nullptr : &found->second;
}

// Step by step, as each listing is taken: the timer's float sums decide the frame a rule fires.
TileRuleIndex::Outcome TileRuleIndex::Run(uint16_t tile, float timer, int listings) const {
    Outcome outcome{tile, timer, false, 0};
    const SourceRules* source = Find(tile);
    for (int step = 0; step < listings; ++step) {
        outcome.timer += frameDt;
        // The last entry is the least time of all the tile's rules, so this one comparison settles
        // a step in which nothing fires.
        if (source == nullptr || !(source->leastTimeSoFar.back() < outcome.timer)) continue;
        const float now = outcome.timer;
        const auto first = std::partition_point(source->leastTimeSoFar.begin(), source->leastTimeSoFar.end(),
                                                [now](float least) { return !(least < now); });
        outcome.drawn = source->to[static_cast<size_t>(first - source->leastTimeSoFar.begin())];
        // The remaining steps go on from the target cut to 16 bits: 65541 is drawn as such but
        // continues as tile 5.
        outcome.tile = static_cast<uint16_t>(outcome.drawn);
        outcome.timer = 0;
        outcome.fired = true;
        source = Find(outcome.tile);
    }
    return outcome;
}
