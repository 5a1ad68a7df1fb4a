#pragma once

#include <string>
#include <string_view>

#include "graphics/sprite.h"
#include "graphics/text.h"

class Particle;
class SmartTexture;

// Spawns particles into the current state's particle pool. Each returns the particle
// in its slot, to adjust further, or null: the pool is full, or there is no state or
// no pool to spawn into.
class ParticleCreator {
public:
    ParticleCreator() = delete;

    // The sprite of `asset` from the state's cache, moving at (vx, vy) on layer 99999.
    static Particle* CreateAnimatedSprite(int x, int y, float vx, float vy, std::string_view asset, int frameCount,
                                          float frameTime, int minimumFrameTime);
    static Particle* CreateCustomParticle(int x, int y, float vx, float vy, SmartTexture** frames, int count,
                                          float frameTime, int repeats);
    static Particle* CreateAnimatedText(int x, int y, float vx, float vy, Text text, float lifetime);
};
