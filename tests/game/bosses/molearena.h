#pragma once

#include "core/camera.h"
#include "game/bosses/moleninja.h"
#include "game/player/player.h"
#include "support/levelsim.h"

namespace moletest {

// The mole's level as the game ships it, with its real boss of the type "mole ninja" from
// its cell: a LevelSim of kLevelFile. Its arena: the cell at (1664, 144), so that the mole's
// box stands on the floor (y 176) at (1664, 160), the right end; the left end at 1536 is the
// face of a one-tile step, and a wall closes the right end at 1680.
constexpr char kLevelFile[] = "tolvanu:4.xml";
constexpr float kHomeX = 1664;
constexpr float kHomeY = 160;
constexpr float kLeftEnd = kHomeX - MoleNinja::kArenaWidth;
constexpr float kFloorY = 176;

inline MoleNinja* Mole(const testkit::LevelSim& sim) {
    auto moles = sim.Live<MoleNinja>();
    return moles.empty() ? nullptr : moles.front();
}

// Starts the level with the dog shielded; the mole, waiting in its cell.
inline MoleNinja* StartMole(testkit::LevelSim& sim) {
    sim.shielded = true;
    sim.Start();
    return Mole(sim);
}

// Puts the dog on the arena's floor, where it wakes the mole, and the view where the mole
// will pin it, as if the dog had walked in.
inline void DogInArena(testkit::LevelSim& sim, float x = kHomeX - 80) {
    Player* body = sim.Body();
    body->box.x = x;
    body->box.y = kFloorY - body->box.h;
    Camera::RealPos.x = kHomeX - 64 + 8 - Camera::RealPos.w / 2;
    Camera::RealPos.y = kHomeY - 32 + 8 - Camera::RealPos.h / 2;
}

// Woken and run until the bar is full and the fight begins.
inline bool ToFight(testkit::LevelSim& sim, float dt) {
    DogInArena(sim);
    return sim.RunUntil([&sim] { return Mole(sim)->actionState == MoleNinja::MoleIdle; }, dt, 120);
}

}  // namespace moletest
