#pragma once

#include "core/camera.h"
#include "game/bosses/thunderdurr.h"
#include "game/player/player.h"
#include "support/levelsim.h"

namespace deertest {

// The water level as the game ships it, with its real boss of the type "thundeer" from its
// cell at (960, 128): the home point is (944, 176), the arena runs from 816 to 944, the
// grotto's floor has its top at 208 and the causeway above it its underside at 96.
constexpr char kLevelFile[] = "tolvanu:3.xml";
constexpr float kHomeX = 944;
constexpr float kHomeY = 176;
constexpr float kFloorY = 208;

inline ThunderDurr* Deer(const testkit::LevelSim& sim) {
    auto deer = sim.Live<ThunderDurr>();
    return deer.empty() ? nullptr : deer.front();
}

// Starts the level with the dog shielded; the deer, waiting below its cell.
inline ThunderDurr* StartDeer(testkit::LevelSim& sim) {
    sim.shielded = true;
    sim.Start();
    return Deer(sim);
}

// The dog in the grotto on its floor, the view on the arena, as if it had dropped in.
inline void DogInGrotto(testkit::LevelSim& sim, float x = kHomeX - 60) {
    Player* body = sim.Body();
    body->box.x = x;
    body->box.y = kFloorY - body->box.h;
    Camera::RealPos.x = kHomeX - 64 - Camera::RealPos.w / 2;
    Camera::RealPos.y = 152 - Camera::RealPos.h / 2;
}

// Woken from above and run until the bar is full.
inline bool ToFight(testkit::LevelSim& sim, float dt) {
    DogInGrotto(sim);
    sim.Body()->box.y = kHomeY - 20;
    return sim.RunUntil([&sim] { return Deer(sim)->status == Boss::StatusFight; }, dt, 80);
}

// The chooser's next pick made the only one it may take (0 decoys, 1 slam, 2 sweep).
inline void Force(PlainRand& chooser, int pick) {
    for (int i = 0; i < chooser.n; ++i) chooser.counts[i] = i == pick ? 0 : 1;
    chooser.last = -1;
}

}  // namespace deertest
