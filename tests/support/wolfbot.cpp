#include <cmath>

#include "game/bosses/boss.h"
#include "game/bosses/wolfang.h"
#include "game/enemies/succinator.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// A player of the wolf's level that knows its map: it reads the dog and the wolf in every
// frame and holds the keys a person would. The walk: over the ice spikes onto a step, into
// the pit before the cliff, along the cave and up the shaft by its rung and hatch; in the
// arena it slashes the wolf whenever the wolf can be hurt and keeps off it otherwise.
class WolfBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) return {};
        const float x = body->box.x;
        const float bottom = body->box.y + body->box.h;
        if (x >= kShaftX - 8 && bottom <= kFloor + 1) return Fight(*body);
        // The swallowing creature in the cave stands in the way: slashed until it goes.
        if (const GameObject* creature = InTheWay(*body)) {
            if (body->facing != 0 || creature->box.x < body->box.x) return {SDLK_RIGHT};
            return Tap(SDLK_x);
        }
        // Jump held: the dog hops again at every landing.
        if (x >= kShaftX - 8) return {SDLK_RIGHT, SDLK_z};
        if (bottom > kFloor + 1) return {SDLK_RIGHT};
        if (x >= kSpikesX - 24 && x <= kStepEnd + 8) return {SDLK_RIGHT, SDLK_z};
        return {SDLK_RIGHT};
    }

private:
    static constexpr float kSpikesX = 64;
    static constexpr float kStepEnd = 128;
    static constexpr float kShaftX = 528;
    static constexpr float kFloor = 160;

    // A live swallowing creature just ahead of the dog, at its height.
    static const GameObject* InTheWay(const Player& body) {
        if (GameLevel::instance == nullptr) return nullptr;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Succinator>()) continue;
            const float ahead = object->box.x - (body.box.x + body.box.w);
            const bool level = object->box.y < body.box.y + body.box.h && body.box.y < object->box.y + object->box.h;
            if (ahead > -4 && ahead < 20 && level) return object;
        }
        return nullptr;
    }

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* wolf = dynamic_cast<Wolfang*>(Boss::instance);
        // After the wolf's death a press ends the level.
        if (wolf == nullptr) return Tap(SDLK_x);
        if (wolf->status != Boss::StatusFight) return {};
        const float dog = body.box.x + body.box.w / 2;
        const float centre = wolf->box.x + wolf->box.w / 2;
        const bool onFloor = wolf->box.y + wolf->box.h > kFloor - 6;
        const bool open = !wolf->invulnerable && onFloor;
        const bool fromLeft = dog < centre;
        if (!open) {
            // Out of its reach, towards the far side of the arena.
            if (std::abs(dog - centre) > 56) return {};
            return {fromLeft ? SDLK_LEFT : SDLK_RIGHT};
        }
        // Beside it, facing it.
        const float spot = fromLeft ? wolf->box.x - 4 - body.box.w / 2 : wolf->box.x + wolf->box.w + 4 + body.box.w / 2;
        if (dog < spot - 4) return {SDLK_RIGHT};
        if (dog > spot + 4) return {SDLK_LEFT};
        const int towards = fromLeft ? 0 : 1;
        if (body.facing != towards) return {fromLeft ? SDLK_RIGHT : SDLK_LEFT};
        return Tap(SDLK_x);
    }
};

}  // namespace

std::unique_ptr<LevelBot> MakeWolfBot() { return std::make_unique<WolfBot>(); }

}  // namespace testkit
