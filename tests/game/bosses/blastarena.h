#pragma once

#include <string>
#include <vector>

#include "game/bosses/blastbear.h"
#include "game/bosses/bossdebugger.h"
#include "game/player/player.h"
#include "support/arena.h"

namespace blasttest {

// The jet-pack boss's arena on the fixture: a floor of 60 cells whose top is at y 352,
// inside the wall's fixed rows; the boss's cell at column 40 of row 20 makes its home
// (640, 320), its second station 176 to the left; the wall falls at 411, the trigger
// line at 587. Shots get their pools; the dog starts far to the left.
constexpr float kHomeX = 640;
constexpr float kHomeY = 320;
constexpr float kFloorY = 352;
constexpr int kTrigger = 587;
constexpr int kWallX = kTrigger - 176;

inline testkit::ArenaPlan Plan() {
    return testkit::ArenaPlan().Size(60, 23).Floor().Player().RealBoss("blast rara", 40, 20).Pool("Shuriken", 30);
}

inline BlastRara* Boss(const testkit::Arena& arena) {
    auto bosses = arena.sim.Live<BlastRara>();
    return bosses.empty() ? nullptr : bosses.front();
}

// The dog on the floor at x, where the view follows it.
inline Player* DogAt(testkit::Arena& arena, float x) {
    Player* body = arena.PlaceBody(x, kFloorY - arena.Body()->box.h);
    body->hp = 50;
    return body;
}

// The boss woken by the dog at the trigger line and run until its bar is full.
inline bool ToFight(testkit::Arena& arena, float dt) {
    arena.sim.shielded = true;
    DogAt(arena, kTrigger);
    BlastRara* boss = Boss(arena);
    return arena.sim.RunUntil([boss] { return boss->actionState == BlastRara::Idle; }, dt, 120);
}

// The trace's states, oldest first.
inline std::vector<int> TracedStates() {
    std::vector<int> states;
    for (const BossState& record : BossDebugger::g_bossdbg.states) states.push_back(record.state);
    return states;
}

}  // namespace blasttest
