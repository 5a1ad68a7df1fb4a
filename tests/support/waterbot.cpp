// The player of the deer's water level.
#include <cmath>

#include "game/bosses/boss.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrwave.h"
#include "game/bosses/thunderdurr.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

using Box = GenericRect<float>;

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A player of the water level that knows its map: along the causeway it slashes the robots
// in its way and jumps the pit of deep water, then drops through the hole into the grotto.
// There it reads the deer and its shots every frame: it dashes through a bolt or a wave
// about to hit (a dash takes the blow unhurt), strikes the real figure of the decoys, jump-
// slashes the deer while it can be hurt, starts the finisher on the stunned deer and
// presses the arrows the finisher asks for.
class WaterBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        std::set<SDL_Keycode> keys = Choose();
        // A key held in the last frame is no new press: a tap lets it go for a frame first.
        for (SDL_Keycode key : taps)
            if (last.count(key)) keys.erase(key);
        taps.clear();
        last = keys;
        return keys;
    }

private:
    static constexpr float kPitX = 272;
    static constexpr float kPitEnd = 304;
    static constexpr float kCauseway = 80;
    static constexpr float kGrottoLeft = 816;
    static constexpr float kGrottoRight = 976;
    static constexpr float kGrottoFloor = 208;

    std::set<SDL_Keycode> last;
    std::set<SDL_Keycode> taps;

    std::set<SDL_Keycode> Choose() {
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) return {};
        if (GenericPlayer::Combo != 0) return Finisher();
        if (body->box.y + body->box.h > kCauseway + 8 && body->box.x >= kGrottoLeft - 8) return Fight(*body);
        return Walk(*body);
    }

    std::set<SDL_Keycode> Tap(std::set<SDL_Keycode> keys, SDL_Keycode key) {
        keys.insert(key);
        taps.insert(key);
        return keys;
    }

    std::set<SDL_Keycode> Walk(const Player& body) {
        const float x = body.box.x;
        if (const GameObject* robot = InTheWay(body)) {
            if (body.facing != 0 || robot->box.x < x) return {SDLK_RIGHT};
            return Tap({}, SDLK_x);
        }
        if (x >= kPitX - 28 && x <= kPitEnd) return {SDLK_RIGHT, SDLK_z};
        return {SDLK_RIGHT};
    }

    // A live robot just ahead of the dog, at its height.
    static const GameObject* InTheWay(const Player& body) {
        if (GameLevel::instance == nullptr) return nullptr;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(GameLevel::CreaturePool)) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Monster>())) continue;
            const float ahead = object->box.x - (body.box.x + body.box.w);
            const bool level = object->box.y < body.box.y + body.box.h && body.box.y < object->box.y + object->box.h;
            if (ahead > -4 && ahead < 18 && level) return object;
        }
        return nullptr;
    }

    // The arrow the finisher's prompt shows, pressed anew each time it changes.
    std::set<SDL_Keycode> Finisher() {
        if (GenericPlayer::Combo != 5) return {};
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        if (arrow < 0 || arrow > 3) return {};
        if (frame % 2 == 0) return {};
        return Tap({}, kArrows[arrow]);
    }

    // The first moment in the next units at which a bolt or a running wave meets the dog
    // standing where it is, or a large number.
    static float Threat(const Player& body) {
        float soonest = 1e9f;
        if (GameLevel::instance == nullptr) return soonest;
        const Box dog = body.box;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(-1)) {
            if (object == nullptr || object->IsDead()) continue;
            float vx = 0;
            float vy = 0;
            if (object->typeId == Types::Get<DurrBullet>()) {
                const double angle = static_cast<DurrBullet*>(object)->flightAngle;
                vx = static_cast<float>(std::cos(angle) * 10);
                vy = static_cast<float>(std::sin(angle) * 10);
            } else if (object->typeId == Types::Get<DurrWave>()) {
                auto* wave = static_cast<DurrWave*>(object);
                vx = wave->heading == 0 ? 6.0f : -6.0f;
            } else {
                continue;
            }
            for (float t = 0; t <= 3.0f; t += 0.25f) {
                const Box at{object->box.x + vx * t, object->box.y + vy * t, object->box.w, object->box.h};
                if (Overlap(at, dog)) {
                    if (t < soonest) soonest = t;
                    break;
                }
            }
        }
        return soonest;
    }

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* deer = dynamic_cast<ThunderDurr*>(Boss::instance);
        // After the deer's death a press ends the level.
        if (deer == nullptr || deer->IsDead()) return frame % 2 == 0 ? std::set<SDL_Keycode>{} : Tap({}, SDLK_x);
        if (deer->status != Boss::StatusFight) return {};
        const float dog = body.box.x + body.box.w / 2;
        const float centre = deer->box.x + deer->box.w / 2;
        const bool fromLeft = dog < centre;
        // A shot about to hit: a dash through it, towards the roomier side.
        if (body.onGround && !body.dashing && Threat(body) < 1.5f) {
            const bool right = dog < (kGrottoLeft + kGrottoRight) / 2;
            const SDL_Keycode way = right ? SDLK_RIGHT : SDLK_LEFT;
            if (body.facing != (right ? 0 : 1)) return {way};
            return Tap({SDLK_DOWN}, SDLK_z);
        }
        if (body.dashing) return {body.facing == 0 ? SDLK_RIGHT : SDLK_LEFT};
        const bool open = !deer->invulnerable && deer->actionState == ThunderDurr::Attacking &&
                          deer->box.y + deer->box.h > kGrottoFloor - 80;
        const bool slamHover = deer->attackKind == ThunderDurr::Slam && deer->anim.row == 10;
        if (!open || slamHover || deer->attackKind == ThunderDurr::AfterCombo) {
            // Out of its reach.
            if (std::abs(dog - centre) > 40) return {};
            const bool left = fromLeft ? dog - 40 > kGrottoLeft : dog + 40 > kGrottoRight - 8;
            return {left ? SDLK_LEFT : SDLK_RIGHT};
        }
        // Beside it, facing it: a slash from the floor when it is low, a jump's otherwise.
        float spot = fromLeft ? deer->box.x - 10 : deer->box.x + deer->box.w + 10;
        if (spot < kGrottoLeft + 4) spot = deer->box.x + deer->box.w + 10;
        if (spot > kGrottoRight - 4) spot = deer->box.x - 10;
        if (dog < spot - 3) return {SDLK_RIGHT};
        if (dog > spot + 3) return {SDLK_LEFT};
        const int towards = dog < centre ? 0 : 1;
        if (body.facing != towards) return {towards == 0 ? SDLK_RIGHT : SDLK_LEFT};
        const bool low = deer->box.y + deer->box.h > body.box.y + 2;
        if (low || !body.onGround) return frame % 2 == 0 ? std::set<SDL_Keycode>{} : Tap({}, SDLK_x);
        return {SDLK_z};
    }
};

}  // namespace

std::unique_ptr<LevelBot> MakeWaterBot() { return std::make_unique<WaterBot>(); }

}  // namespace testkit
