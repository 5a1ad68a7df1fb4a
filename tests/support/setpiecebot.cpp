// The player of the set-piece level.
#include <cmath>
#include <span>

#include "game/blocks/quicktimeeventblock.h"
#include "game/bosses/blastbear.h"
#include "game/bosses/boss.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/bikeplayer.h"
#include "game/player/dogrobot.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// A player of the set-piece level that knows its map. The body changes on the way, so it asks
// in every frame what the dog is in: on foot it hops the yard's crates, slashes the yard's
// robots in its way, jumps the shots that come at it and drops onto the parked suit; in the
// suit it walks the spikes, leaps the gunner with a boost and climbs out before the stairs; on
// foot again it double-jumps up the stairs and outruns the lava along the walkway, drops to the
// bike and touches it; on the bike it jumps the crates and lets the fly-by and the ramp play;
// in the arena it fights the boss on the floor.
class SetPieceBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        GenericPlayer* body = GameLevel::PlayerInstance;
        if (body == nullptr || body->IsDead()) return {};
        // After the boss's fall a press ends the level.
        if (Boss::instance == nullptr) return Tap(SDLK_x);
        if (auto* dog = dynamic_cast<Player*>(body); dog != nullptr && dog->typeId == Types::Get<Player>())
            return OnFoot(*dog);
        if (auto* suit = dynamic_cast<DogRobot*>(body)) return InTheSuit(*suit);
        if (auto* bike = dynamic_cast<BikePlayer*>(body)) return Riding(*bike);
        return {};
    }

private:
    // The map's places, in pixels.
    static constexpr float kCrates[][2] = {{192, 208}, {320, 352}};
    static constexpr float kSpikesEnd = 62 * 16;
    static constexpr float kGunnerX = 86 * 16;
    static constexpr float kClimbOutX = 99 * 16;
    // The stairs up to the walkway: the left edge and top of each step.
    static constexpr float kSteps[][2] = {{102 * 16, 224}, {106 * 16, 176}, {110 * 16, 128}, {114 * 16, 80}};
    static constexpr float kWalkwayX = 118 * 16;
    static constexpr float kWalkwayTop = 80;
    static constexpr float kGaps[][2] = {{136 * 16, 138 * 16}, {150 * 16, 153 * 16}, {163 * 16, 165 * 16}};
    static constexpr float kWalkwayCrates[] = {144 * 16, 158 * 16};
    static constexpr float kRideCrates[] = {232 * 16, 246 * 16, 258 * 16};
    static constexpr float kArenaX = 320 * 16;

    static bool Ground(const GenericPlayer& body, float top) { return std::abs(body.box.y + body.box.h - top) < 1.5f; }

    // The parked suit, while it waits in the yard.
    static const QuickTimeEventBlock* ParkedSuit() {
        if (GameLevel::instance == nullptr) return nullptr;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<QuickTimeEventBlock>()) continue;
            auto* block = static_cast<QuickTimeEventBlock*>(object);
            if (block->name == "robot" && block->box.x < kSpikesEnd) return block;
        }
        return nullptr;
    }

    static std::span<GameObject* const> Objects() {
        if (GameLevel::instance == nullptr) return {};
        return GameLevel::instance->GetStatePoolManager()->ScanList(-1);
    }
    static bool Level(const GameObject& a, const GameObject& b, float slack) {
        return a.box.y < b.box.y + b.box.h + slack && b.box.y < a.box.y + a.box.h + slack;
    }

    // In the yard: a robot just ahead at the dog's height is slashed, a shot coming at it
    // at its height is jumped; nothing to do gives no keys.
    std::set<SDL_Keycode> Fend(const Player& dog) const {
        const float centre = dog.box.x + dog.box.w / 2;
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Projectile>())) continue;
            const auto* shot = static_cast<const Projectile*>(object);
            const float gap = object->box.x + object->box.w / 2 - centre;
            if ((gap > 0) == (shot->direction.x < 0) && std::abs(gap) < 40 && Level(*object, dog, 2))
                return {SDLK_RIGHT, SDLK_z};
        }
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Monster>())) continue;
            const float ahead = object->box.x - (dog.box.x + dog.box.w);
            if (ahead <= -10 || ahead >= 22 || !Level(*object, dog, 0)) continue;
            if (dog.facing != 0 || object->box.x < dog.box.x) return {SDLK_RIGHT};
            return Tap(SDLK_x);
        }
        return {};
    }

    static const QuickTimeEventBlock* ChasingLava() {
        if (GameLevel::instance == nullptr) return nullptr;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<QuickTimeEventBlock>()) continue;
            auto* block = static_cast<QuickTimeEventBlock*>(object);
            if (block->name == "lava1" && block->stateId == 1) return block;
        }
        return nullptr;
    }

    std::set<SDL_Keycode> OnFoot(const Player& dog) {
        if (dog.inputLocked || dog.autoRun) return {};
        const float x = dog.box.x;
        const float bottom = dog.box.y + dog.box.h;
        if (x >= kArenaX - 64) return Fight(dog);
        if (x < kSpikesEnd) {
            if (std::set<SDL_Keycode> keys = Fend(dog); !keys.empty()) return keys;
            if (const QuickTimeEventBlock* suit = ParkedSuit()) return ToTheSuit(dog, *suit);
            return {SDLK_RIGHT};
        }
        if (x < kWalkwayX && bottom > kWalkwayTop + 1) return Stairs(dog);
        if (x < kGaps[2][1] + 64 && bottom <= kWalkwayTop + 1) {
            // A look back at the lava once it has risen: the dog waits until its front is in
            // view, then runs; it gains 2 pixels a unit on it.
            if (const QuickTimeEventBlock* lava = ChasingLava(); lava != nullptr && !lookedBack && dog.onGround) {
                if (lava->box.x + lava->box.w < x - 48) return {};
                lookedBack = true;
            }
            // Along the walkway ahead of the lava: each gap jumped from its edge.
            for (const auto& gap : kGaps)
                if (x + dog.box.w > gap[0] - 14 && x < gap[0]) return {SDLK_RIGHT, SDLK_z};
            for (float crate : kWalkwayCrates)
                if (x + dog.box.w > crate - 20 && x < crate + 16) return {SDLK_RIGHT, SDLK_z};
            if (x + dog.box.w > kWalkwayX - 14 && x < kWalkwayX) return {SDLK_RIGHT, SDLK_z};
            return {SDLK_RIGHT};
        }
        return {SDLK_RIGHT};
    }

    std::set<SDL_Keycode> ToTheSuit(const Player& dog, const QuickTimeEventBlock& suit) {
        const float x = dog.box.x;
        for (const auto& crate : kCrates)
            if (x + dog.box.w > crate[0] - 24 && x < crate[1]) return {SDLK_RIGHT, SDLK_z};
        const float centre = x + dog.box.w / 2;
        const float target = suit.box.x + suit.box.w / 2;
        if (centre < target - 40) return {SDLK_RIGHT};
        // A jump from just before it, over it, and down onto it.
        if (dog.onGround) {
            if (centre > target - 20) return {SDLK_LEFT};
            return {SDLK_z};
        }
        // Jump is held while rising: letting go cuts the jump short.
        std::set<SDL_Keycode> keys;
        if (dog.vy < 0) keys.insert(SDLK_z);
        if (centre < target - 1) keys.insert(SDLK_RIGHT);
        if (centre > target + 1) keys.insert(SDLK_LEFT);
        return keys;
    }

    // Up each step: from below its left edge, straight up with a second jump at the top of
    // the first, then over onto it once above it.
    std::set<SDL_Keycode> Stairs(const Player& dog) {
        const float x = dog.box.x;
        const float bottom = dog.box.y + dog.box.h;
        if (climb != Still) {
            if (dog.onGround && climb != Rising) {
                climb = Still;
                return {};
            }
            std::set<SDL_Keycode> keys;
            if (bottom < stepTop - 2) keys.insert(SDLK_RIGHT);
            switch (climb) {
                case Rising:
                    if (!dog.onGround && dog.vy > -3) climb = LetGo;
                    keys.insert(SDLK_z);
                    break;
                case LetGo: climb = Again; break;
                default: keys.insert(SDLK_z); break;
            }
            return keys;
        }
        for (const auto& step : kSteps) {
            if (bottom <= step[1] + 1) continue;  // on it or above it already
            if (!dog.onGround || std::abs(bottom - (step[1] + 48)) > 2) break;
            if (x + dog.box.w < step[0] - 14) return {SDLK_RIGHT};
            if (x + dog.box.w > step[0] - 2) return {SDLK_LEFT};
            climb = Rising;
            stepTop = step[1];
            return {SDLK_z};
        }
        return {SDLK_RIGHT};
    }

    std::set<SDL_Keycode> InTheSuit(const DogRobot& suit) {
        if (suit.entering || suit.row == DogRobot::RowPowerUp) return {};
        const float x = suit.box.x;
        if (x >= kClimbOutX) {
            // Down and a press of jump let the dog out.
            if (!suit.onGround) return {};
            return frame % 2 == 0 ? std::set<SDL_Keycode>{SDLK_DOWN} : std::set<SDL_Keycode>{SDLK_DOWN, SDLK_z};
        }
        // The gunner: a jump, then a boost forward over it.
        if (x + suit.box.w > kGunnerX - 40 && x < kGunnerX + 24) {
            if (suit.onGround) return {SDLK_RIGHT, SDLK_z};
            if (suit.boostArmed && suit.speedY > -6)
                return frame % 2 == 0 ? std::set<SDL_Keycode>{SDLK_RIGHT} : std::set<SDL_Keycode>{SDLK_RIGHT, SDLK_z};
            return {SDLK_RIGHT};
        }
        return {SDLK_RIGHT};
    }

    std::set<SDL_Keycode> Riding(const BikePlayer& bike) {
        if (bike.rideMode != 2) return {};
        for (float crate : kRideCrates) {
            const float gap = crate - (bike.box.x + bike.box.w);
            if (gap >= 16 && gap <= 72) return {SDLK_z};
        }
        return {};
    }

    std::set<SDL_Keycode> Fight(const Player& dog) {
        auto* boss = dynamic_cast<BlastRara*>(Boss::instance);
        if (boss == nullptr) return Tap(SDLK_x);
        if (boss->actionState == BlastRara::Waiting) return {SDLK_RIGHT};
        const float centre = dog.box.x + dog.box.w / 2;
        const float bossCentre = boss->box.x + boss->box.w / 2;
        const bool fromLeft = centre < bossCentre;
        const float spot = fromLeft ? boss->box.x - 6 : boss->box.x + boss->box.w + 6;
        if (centre < spot - 4) return {SDLK_RIGHT};
        if (centre > spot + 4) return {SDLK_LEFT};
        const int towards = fromLeft ? 0 : 1;
        if (dog.facing != towards) return {fromLeft ? SDLK_RIGHT : SDLK_LEFT};
        return Tap(SDLK_x);
    }

    // The double jump up a step: the first jump held, jump let go at its top, pressed again.
    enum Climb { Still, Rising, LetGo, Again };
    Climb climb = Still;
    float stepTop = 0;
    bool lookedBack = false;
};

}  // namespace

std::unique_ptr<LevelBot> MakeSetPieceBot() { return std::make_unique<SetPieceBot>(); }

}  // namespace testkit
