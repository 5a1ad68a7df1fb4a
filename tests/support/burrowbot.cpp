// The player of the mole's burrow.
#include <cmath>

#include "game/bosses/boss.h"
#include "game/bosses/moleninja.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// A player of the burrow that knows its map: right along the tunnel, slashing the robots
// and the heavy gun in its way, hopping the spikes, up the stairs and over the ledge, past
// the save point and up the step into the dojo. In the fight it slashes the mole while it
// stands open, jumps its dash and its blades, keeps out from under its dive, and answers
// the finisher's arrows when the dive leaves the mole open to it.
class BurrowBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) return {};
        if (GenericPlayer::Combo != 0) return Finisher();
        const float x = body->box.x;
        if (x >= kArenaLeft - 40) return Fight(*body);
        return Walk(*body);
    }

private:
    static constexpr float kSpikesX = 288;
    static constexpr float kSpikesEnd = 320;
    static constexpr float kStairsX = 384;
    static constexpr float kLedgeEnd = 496;
    static constexpr float kPostX = 720;
    static constexpr float kArenaLeft = 768;
    static constexpr float kArenaRight = 912;
    static constexpr float kFloor = 176;

    static float Centre(const GameObject& o) { return o.box.x + o.box.w / 2; }
    static bool Level(const GameObject& a, const GameObject& b, float slack) {
        return a.box.y < b.box.y + b.box.h + slack && b.box.y < a.box.y + a.box.h + slack;
    }
    static std::span<GameObject* const> Objects() {
        if (GameLevel::instance == nullptr) return {};
        return GameLevel::instance->GetStatePoolManager()->ScanList(-1);
    }

    // A live enemy just ahead of the dog, at its height.
    static const GameObject* EnemyAhead(const Player& body) {
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Monster>())) continue;
            const float ahead = object->box.x - (body.box.x + body.box.w);
            if (ahead > -10 && ahead < 22 && Level(*object, body, 0)) return object;
        }
        return nullptr;
    }
    // A shot coming at the dog at its height, within this reach.
    static bool ShotComing(const Player& body, float reach) {
        const float dog = Centre(body);
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Projectile>())) continue;
            const auto* shot = static_cast<const Projectile*>(object);
            const float gap = Centre(*object) - dog;
            const bool towards = (gap > 0) == (shot->direction.x < 0);
            if (towards && std::abs(gap) < reach && Level(*object, body, 2)) return true;
        }
        return false;
    }

    std::set<SDL_Keycode> Walk(const Player& body) {
        const float x = body.box.x;
        if (ShotComing(body, 40)) return {SDLK_RIGHT, SDLK_z};
        if (const GameObject* enemy = EnemyAhead(body)) {
            if (body.facing != 0 || enemy->box.x < body.box.x) return {SDLK_RIGHT};
            return Tap(SDLK_x);
        }
        if (x >= kSpikesX - 28 && x <= kSpikesEnd) return {SDLK_RIGHT, SDLK_z};
        if (x >= kStairsX - 24 && x <= kLedgeEnd) return {SDLK_RIGHT, SDLK_z};
        // The step into the dojo.
        if (x >= kPostX - 40) return {SDLK_RIGHT, SDLK_z};
        return {SDLK_RIGHT};
    }

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* mole = dynamic_cast<MoleNinja*>(Boss::instance);
        // After the mole's death a press ends the level.
        if (mole == nullptr) return Tap(SDLK_x);
        if (mole->status == Boss::StatusWaiting) return {SDLK_RIGHT};
        const int s = mole->actionState;
        if (s == MoleNinja::MoleDropping || s == MoleNinja::MoleFillingHealth) return {};
        const float dog = Centre(body);
        const float centre = Centre(*mole);
        const bool fromLeft = dog < centre;
        const float gap = std::abs(dog - centre);
        const SDL_Keycode away = fromLeft ? SDLK_LEFT : SDLK_RIGHT;
        const SDL_Keycode towards = fromLeft ? SDLK_RIGHT : SDLK_LEFT;
        const bool onGround = body.box.y + body.box.h >= kFloor - 1;
        // Over the dash as it comes.
        if (s == MoleNinja::SpinDash) {
            const bool coming = (mole->heading == 1) == fromLeft;
            if (coming && gap < 28 + 2 * mole->stateTimer) return {SDLK_z};
            return {};
        }
        if (s == MoleNinja::SpinWindUp) return {};
        if (ShotComing(body, 44)) return {SDLK_z};
        // From under the dive.
        if ((s == MoleNinja::DiveLeap || s == MoleNinja::DiveHover) && gap < 30) return {away};
        const bool still = s == MoleNinja::MoleIdle || s == MoleNinja::HopWindUp || s == MoleNinja::LeapWindUp ||
                           s == MoleNinja::DiveWindUp || s == MoleNinja::MoleLanding ||
                           s == MoleNinja::BoomerangWindUp || s == MoleNinja::ComboRecovery ||
                           (s == MoleNinja::DiveImpact) || (s == MoleNinja::TauntSlash && mole->animRow == 0);
        const bool open = still && mole->box.y + mole->box.h > kFloor - 6;
        if (!open) {
            if (gap > 48) return {};
            return {away};
        }
        // Beside it, facing it.
        const float spot = fromLeft ? mole->box.x - 5 - body.box.w / 2 : mole->box.x + mole->box.w + 5 + body.box.w / 2;
        if (!onGround) return {};
        if (dog < spot - 3) return {SDLK_RIGHT};
        if (dog > spot + 3) return {SDLK_LEFT};
        if (body.facing != (fromLeft ? 0 : 1)) return {towards};
        return Tap(SDLK_x);
    }

    // The finisher's prompt names an arrow: each is a new press of it.
    std::set<SDL_Keycode> Finisher() const {
        if (GenericPlayer::Combo != 5) return {};
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        if (arrow < 0 || arrow > 3) return {};
        return Tap(kArrows[arrow]);
    }

    // Every other frame, so that each is a new press.
    std::set<SDL_Keycode> Tap(SDL_Keycode key) const {
        if (frame % 2 == 0) return {};
        return {key};
    }
};

}  // namespace

std::unique_ptr<LevelBot> MakeBurrowBot() { return std::make_unique<BurrowBot>(); }

}  // namespace testkit
