#pragma once

#include <string>
#include <vector>

#include "core/camera.h"
#include "core/gamerand.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfang.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelsim.h"

namespace wolftest {

// The wolf's level as the game ships it. Its arena: the wolf's cell six tiles above the
// floor at (544, 64), so that it lands on A (544, 139) and B is (640, 139); walls one tile
// beyond both ends, solid from the floor up. The dog starts far outside the wolf's reach.
constexpr char kLevelFile[] = "tolvanu:wolf.xml";
constexpr float kCellX = 544;
constexpr float kCellY = 64;
constexpr float kFloorY = 160;
// The inner faces of the two walls.
constexpr float kLeftWall = 528;
constexpr float kRightWall = 672;

// The game's draws come from this list, over and over, while the feeder lives.
class FedDraws {
public:
    explicit FedDraws(std::vector<int> values) {
        Values() = std::move(values);
        Next() = 0;
        orvik::SetRandSource(Draw);
    }
    ~FedDraws() { orvik::SetRandSource(nullptr); }
    FedDraws(const FedDraws&) = delete;
    FedDraws& operator=(const FedDraws&) = delete;

private:
    static std::vector<int>& Values() {
        static std::vector<int> values;
        return values;
    }
    static size_t& Next() {
        static size_t next = 0;
        return next;
    }
    static int Draw() {
        const std::vector<int>& values = Values();
        if (values.empty()) return 0;
        const int value = values[Next() % values.size()];
        ++Next();
        return value;
    }
};

// The game's draws from a seeded generator of the test's own while the seeder lives:
// rand() is shared with code outside the game, which would make runs of one seed differ.
class SeededDraws {
public:
    explicit SeededDraws(unsigned seed) {
        State() = seed;
        orvik::SetRandSource(Draw);
    }
    ~SeededDraws() { orvik::SetRandSource(nullptr); }
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

private:
    static unsigned& State() {
        static unsigned state = 1;
        return state;
    }
    static int Draw() {
        State() = State() * 1103515245u + 12345u;
        return static_cast<int>((State() >> 16) & 0x7FFF);
    }
};

// The wolf's level with its real boss of the type "wolfang" from its cell, over the real
// game loop.
class WolfSim {
public:
    WolfSim() { sim.Start(); }

    Wolfang* Wolf() const {
        auto wolves = sim.Live<Wolfang>();
        return wolves.empty() ? nullptr : wolves.front();
    }
    Player* Body() const { return sim.Body(); }
    std::vector<Chakramwolf*> Blades() const { return sim.Live<Chakramwolf>(); }

    // One frame; the dog cannot be hurt while `shielded` holds, nor leave the arena.
    void Frame(float dt, const std::set<OVKeyBinds>& held = {}) {
        if (shielded && Body() != nullptr) Body()->invulnTimer = 100;
        sim.Frame(held, dt);
        time += dt;
    }
    // Frames until the test holds or the time runs out; false when it ran out.
    template <class Test>
    bool RunUntil(Test test, float dt, float limit) {
        for (float spent = 0; spent < limit; spent += dt) {
            if (test()) return true;
            Frame(dt);
        }
        return test();
    }
    // Puts the dog on the floor inside the arena, where it wakes the wolf, and the view
    // where the wolf will pin it, as if the dog had walked in: the smooth camera would
    // take long to follow a jump, and the wolf is heard only inside the update area.
    void DogInArena(float x = kCellX + 60) {
        Body()->box.x = x;
        Body()->box.y = kFloorY - Body()->box.h;
        Camera::RealPos.x = kCellX + 48 + 8 - Camera::RealPos.w / 2;
        Camera::RealPos.y = kCellY + 64 + 8 - Camera::RealPos.h / 2;
    }
    // Woken and run until the bar is full and the fight begins.
    bool ToFight(float dt) {
        DogInArena();
        return RunUntil([this] { return Wolf()->status == Boss::StatusFight; }, dt, 80);
    }

    testkit::LevelSim sim{kLevelFile};
    bool shielded = true;
    float time = 0;
};

}  // namespace wolftest
