#pragma once

#include <set>
#include <tuple>
#include <vector>

#include "game/enemies/bomb.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/shuriken.h"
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
