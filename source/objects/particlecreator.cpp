/*
 * Spawns particles by building a temporary one, handing it to the current state's pool and then
 * adjusting the particle in the slot that the pool returns. Changes have to go to that slot, not
 * to the temporary. Each creator stops early when CurrentPool finds nowhere to spawn, and each
 * ends with a straight-line move without acceleration, so the velocity stays constant.
 */
#include "objects/particlecreator.h"

#include "core/app.h"
#include "core/console.h"
#include "graphics/assetmanager.h"
#include "objects/particles.h"
#include "objects/spp.h"

namespace {
// The pool to spawn into, or null with a line saying why.
SPP<Particle>* CurrentPool(const char* spawner) {
    if (!app::HasState()) {
        LogTagged(spawner, "No current state to spawn a particle in");
        return nullptr;
    }
    SPP<Particle>* pool = app::StateParticles();
    if (pool == nullptr) LogTagged(spawner, "The current state has no particle pool");
    return pool;
}
}  // namespace

Particle* ParticleCreator::CreateAnimatedSprite(int x, int y, float vx, float vy, std::string_view asset,
                                                int frameCount, float frameTime, int minimumFrameTime) {
    SPP<Particle>* pool = CurrentPool(__FUNCTION__);
    if (pool == nullptr) return nullptr;
    chain_ptr<SDL_Texture> texture = app::StateAssets()->makeTexture(false, asset, false);
    // When the texture did not load, the particle is still spawned, with a default sprite.
    Sprite visual = texture.loaded() ? Sprite(texture, asset, frameCount, frameTime, 1, false) : Sprite();
    // The larger of minimumFrameTime and the sprite's own frame time wins: a minimum of 2
    // stretches 0.5 to 2. The 0 means no repeats.
    Particle* slot = pool->AddInstance(Particle(x, y, visual, static_cast<float>(minimumFrameTime), 0), false);
    if (slot == nullptr) return nullptr;
    slot->SetPatternMoveLine(GenericPoint<float>(vx, vy), GenericPoint<float>(0, 0));
    // Replaces the layer 10000 that the constructor set.
    slot->layer = 99999;
    return slot;
}

Particle* ParticleCreator::CreateCustomParticle(int x, int y, float vx, float vy, SmartTexture** frames, int count,
                                                float frameTime, int repeats) {
    SPP<Particle>* pool = CurrentPool(__FUNCTION__);
    if (pool == nullptr) return nullptr;
    // The particle keeps only the pointer to the frame list, so the list must outlive it.
    Particle* slot = pool->AddInstance(Particle(x, y, frames, count, frameTime, repeats), false);
    if (slot == nullptr) return nullptr;
    // From 255 the opacity reaches 0 after 510 units of dt, unless the frames run out first.
    slot->fadeSpeed = 0.5f;
    slot->alpha = 255;
    slot->SetPatternMoveLine(GenericPoint<float>(vx, vy), GenericPoint<float>(0, 0));
    return slot;
}

Particle* ParticleCreator::CreateAnimatedText(int x, int y, float vx, float vy, Text text, float lifetime) {
    SPP<Particle>* pool = CurrentPool(__FUNCTION__);
    if (pool == nullptr) return nullptr;
    Particle* slot = pool->AddInstance(Particle(x, y, text, lifetime), false);
    if (slot == nullptr) return nullptr;
    slot->SetPatternMoveLine(GenericPoint<float>(vx, vy), GenericPoint<float>(0, 0));
    return slot;
}
