#pragma once

// A level run in the real Game loop on an injected clock: the default key bindings,
// pushed keys, probe bodies and bosses spawned from the map, and the sounds played.
#include <SDL.h>

#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "support/gamerig.h"
#include "support/levelbuilder.h"

namespace looptest {

inline constexpr int kServices = StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio;

// A body that stands still and counts its updates.
class ProbeBody : public GenericPlayer {
public:
    ProbeBody() { OBJ_REGISTER(ProbeBody); }
    bool IsDead() override { return hp <= 0; }
    void Update(float) override { ++updates; }
    int updates = 0;
};

// A boss whose status and hit points the test sets.
class ProbeBoss : public Boss {
public:
    ProbeBoss() { OBJ_REGISTER(ProbeBoss); }
};

// The catalog makes probe bodies for "Player" and probe bosses for "mole ninja".
void ProvideProbes();

// A map of 10 x 9 cells with the player at cell (2, 5) and, when asked, a boss at (6, 5).
content::MapDescription PlayMap(bool boss);

class LevelRun {
public:
    explicit LevelRun(int flags = kServices);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // Start-up, the level built from the builder and pushed, and its first frame (Begin).
    void Start(bool restart = false, int slot = -1);
    // One frame of dt units with these keys going down; the keys of the frame before are let go.
    void Frame(float dt = 1.0f, const std::vector<SDL_Keycode>& keys = {});
    void Frames(int count, float dt = 1.0f);
    // Whether the loop still runs.
    bool Running() { return !rig.game.CanStop(); }

    GameLevel* Level() const { return dynamic_cast<GameLevel*>(Game::GetCurrentState()); }
    ProbeBody* Body() const { return dynamic_cast<ProbeBody*>(GameLevel::PlayerInstance); }
    ProbeBoss* TheBoss() const { return dynamic_cast<ProbeBoss*>(Boss::instance); }
    int PlayedCount(const std::string& file) const;

    testkit::LevelBuilder builder;
    testkit::GameRig rig;
    std::vector<std::string> played;

private:
    std::vector<SDL_Keycode> held;
};

// The smallest number of frames of dt that add up to `units`.
int FramesFor(float units, float dt);

}  // namespace looptest
