#pragma once

#include "core/camera.h"
#include "game/bosses/wolfang.h"
#include "game/player/player.h"
#include "support/levelsim.h"

namespace wolftest {

// The wolf's level as the game ships it, with its real boss of the type "wolfang" from
// its cell: a LevelSim of kLevelFile. Its arena: the wolf's cell seven tiles above the
// floor at (544, 48), so that it lands on A (544, 139) and B is (640, 139); walls one tile
// beyond both ends, solid from the floor up. The dog starts far outside the wolf's reach.
constexpr char kLevelFile[] = "tolvanu:wolf.xml";
constexpr float kCellX = 544;
constexpr float kCellY = 48;
constexpr float kFloorY = 160;
// The inner faces of the two walls.
constexpr float kLeftWall = 528;
constexpr float kRightWall = 672;

inline Wolfang* Wolf(const testkit::LevelSim& sim) {
    auto wolves = sim.Live<Wolfang>();
    return wolves.empty() ? nullptr : wolves.front();
}

// Starts the level with the dog shielded (a test lets it be hurt by clearing
// `shielded`); the wolf, waiting in its cell.
inline Wolfang* StartWolf(testkit::LevelSim& sim) {
    sim.shielded = true;
    sim.Start();
    return Wolf(sim);
}

// Puts the dog on the floor inside the arena, where it wakes the wolf, and the view
// where the wolf will pin it, as if the dog had walked in: the smooth camera would
// take long to follow a jump, and the wolf is heard only inside the update area.
inline void DogInArena(testkit::LevelSim& sim, float x = kCellX + 60) {
    Player* body = sim.Body();
    body->box.x = x;
    body->box.y = kFloorY - body->box.h;
    Camera::RealPos.x = kCellX + 48 + 8 - Camera::RealPos.w / 2;
    Camera::RealPos.y = kCellY + 64 + 8 - Camera::RealPos.h / 2;
}

// Woken and run until the bar is full and the fight begins.
inline bool ToFight(testkit::LevelSim& sim, float dt) {
    DogInArena(sim);
    return sim.RunUntil([&sim] { return Wolf(sim)->status == Boss::StatusFight; }, dt, 80);
}

}  // namespace wolftest
