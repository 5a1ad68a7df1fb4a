#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/enemies/bomb.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/particles.h"
#include "objects/poolmanager.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"

// The velocity a shot was launched with, which stays with it while it flies.
inline GenericPoint<float> Launch(const Shuriken& shot) { return shot.extraPoint; }
inline GenericPoint<float> Launch(const BulletBig& bullet) { return bullet.velocity; }
inline GenericPoint<float> Launch(const Bomb& bomb) { return bomb.throwVelocity; }

// Tells the shots of a class that appeared since the last look: a slot that a new
// shot took over shows another spawn point or launch velocity.
template <class T>
class SpawnWatch {
public:
    std::vector<T*> New(const testkit::LevelSim& sim) {
        std::set<Key> now;
        std::vector<T*> fresh;
        for (T* shot : sim.Live<T>()) {
            const GenericPoint<float> v = Launch(*shot);
            const Key key{shot, shot->spawnPoint.x, shot->spawnPoint.y, v.x, v.y};
            if (!seen.count(key)) fresh.push_back(shot);
            now.insert(key);
        }
        seen = now;
        return fresh;
    }

private:
    using Key = std::tuple<const void*, float, float, float, float>;
    std::set<Key> seen;
};

// A started level with pools for the shooters and what they fire, a floor along its
// bottom (its top at y 160) and the dog at the left end. Tests place the shooters at
// boxes of their own and call their hooks directly, or run the real loop.
class ShooterArena {
public:
    static constexpr float kFloorTop = 160;
    // The burst and flash sheets, so that their particles carry the names of their pictures.
    static constexpr const char* kSheets[] = {"fx explosao peq.png", "fx explosao big.png", "fx turret.png"};

    explicit ShooterArena(bool player = true) {
        for (const char* name : {"Ranged", "StillRanged", "RotateTurret", "Turret", "StillBomber", "Succinator"})
            sim.Instance(name, 1, 8);
        sim.Instance("Shuriken", 1, 40).Instance("BulletBig", 1, 10).Instance("Bomb", 1, 10);
        for (const char* name : kSheets)
            sim.builder.PutInGame(name, testkit::EncodePng(8, 8, std::vector<uint32_t>(64, 0xFF4080C0u)));
        std::vector<std::string> rows(11, std::string(30, ' '));
        rows[10] = std::string(30, '#');
        if (player) rows[9][1] = 'P';
        sim.Rows(rows).Start();
    }

    // The prototype copied into its pool.
    template <class T>
    T* Place(const T& prototype) {
        T* placed = static_cast<T*>(sim.Pools().AddInstance(prototype));
        EXPECT_NE(placed, nullptr);
        return placed;
    }
    // The dog's box moved (no frame runs, so it stays there for the hooks to read).
    Player* BodyAt(float x, float y) {
        Player* body = sim.Body();
        EXPECT_NE(body, nullptr);
        if (body != nullptr) {
            body->box.x = x;
            body->box.y = y;
        }
        return body;
    }
    // Live particles showing the picture.
    std::vector<Particle*> Particles(const std::string& picture) const {
        std::vector<GameObject*> live;
        sim.Level()->particlePool->AppendLive(live);
        std::vector<Particle*> found;
        for (GameObject* object : live) {
            auto* particle = static_cast<Particle*>(object);
            if (particle->sprite.GetName() == "tolvanu:" + picture) found.push_back(particle);
        }
        return found;
    }

    testkit::LevelSim sim;
};
