// The player of the fire level.
#include <cmath>

#include "game/bosses/boss.h"
#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/blocks/fadingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/enemies/arapaima.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobbesthead.h"
#include "game/enemies/blobby.h"
#include "game/enemies/blobbyhead.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "objects/collision.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// A player of the fire level that reads the dog, the blobs and the two bosses in every
// frame. On the walk it keeps right and jumps what lies ahead (an edge, a wall, a step),
// with its air jump over the long gaps, never trusting a switch block to hold; it slashes
// the blobs and heads in its way, waits for a lava fish to fall back before it jumps the
// fish's pit, and for the piston to rise before it runs under it. In the Blobbest's
// chamber it strikes the big head, or the body in its smallest form, and keeps off it
// otherwise. In the flamingo's arena it keeps a little off the bird, runs while a fan is
// aimed at it, steps from under falling fireballs and jumps those flying along the floor;
// for the ring it waits half way to the left wall and goes up with both jumps as the bird
// runs at it; it jump-slashes the bird hovering in reach and follows the finisher's arrows
// when the dazed bird takes one. After the fanfare a press ends the level.
class FireBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead() || GameLevel::instance == nullptr) {
            Reset();
            return {};
        }
        if (GenericPlayer::Combo != 0) return Finisher();
        // The bird of this level's pools: the boss pointer may still name the last level's
        // in the first frames after a restart.
        FlamingFlamingo* bird = Live<FlamingFlamingo>();
        if (bird == nullptr) return body->box.x >= kArenaX ? Tap(SDLK_x) : Walk(*body);
        // Only in its arena: a bird woken in an earlier life waits there for the dog.
        if (bird->status != Boss::StatusWaiting && body->box.x >= kArenaX) return Flamingo(*body, *bird);
        if (Blobbest* big = Live<Blobbest>(); big != nullptr && big->started) return Chamber(*body, *big);
        return Walk(*body);
    }

private:
    static constexpr float kFloor = 288;
    static constexpr float kChamberLeft = 5712;
    static constexpr float kChamberRight = 5872;
    static constexpr float kArenaX = 6080;
    static constexpr float kArenaRight = 6560;
    static constexpr float kRingSpot = 6240;

    // Frame counts at the game's half-unit frames.
    static constexpr int kJumpHeld = 8;

    void Reset() {
        held = 100;
        airJumped = false;
        hopping = false;
        fishLeapt = false;
        fishWait = 0;
    }

    static PoolManager& Pools() { return *GameLevel::instance->GetStatePoolManager(); }
    static bool Solid(GenericRect<float> rect) {
        return Collision::CheckCollision(rect, nullptr, Pools(), GameLevel::CollisionPool, true);
    }
    // Ground that stays: a switch block may be gone by the time the dog is on it.
    static bool Ground(GenericRect<float> rect) {
        if (!Solid(rect)) return false;
        for (GameObject* object : Pools().ScanList(GameLevel::CollisionPool))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<FadingBlock>() &&
                Collision::Overlaps(object->box, rect))
                return false;
        return true;
    }
    // A piston just ahead that is down or on its way down: the dog waits for it to go up.
    static bool PistonInTheWay(const Player& body) {
        for (GameObject* object : Pools().ScanList(GameLevel::CollisionPool)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<PistonBlock>()) continue;
            auto* piston = static_cast<PistonBlock*>(object);
            const float ahead = piston->box.x - (body.box.x + body.box.w);
            if (ahead < 4 || ahead > 20) continue;
            const bool up = piston->phase == PistonBlock::PhasePausedIn ||
                            (piston->phase == PistonBlock::PhaseRetracting && piston->box.y + piston->box.h < 256);
            return !up;
        }
        return false;
    }
    // A lava fish in the pit ahead leaps at whoever jumps over it: the dog waits at the edge
    // until it has leapt and fallen back, then goes before it leaps again.
    bool FishAhead(const Player& body) {
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Arapaima>()) continue;
            auto* fish = static_cast<Arapaima*>(object);
            const float ahead = fish->box.x - (body.box.x + body.box.w);
            if (ahead < -8 || ahead > 40) continue;
            const bool resting = fish->box.y >= fish->RestingY() - 1;
            if (!resting) {
                fishLeapt = true;
                return true;
            }
            if (fishLeapt || ++fishWait > 120) return false;
            return true;
        }
        fishLeapt = false;
        fishWait = 0;
        return false;
    }
    template <class T>
    static T* Nearest(const Player& body, float reachX, float reachY, bool aheadOnly) {
        T* best = nullptr;
        float bestD = 1e9f;
        const float cx = body.box.x + body.box.w / 2;
        const float cy = body.box.y + body.box.h / 2;
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<T>()) continue;
            const float ox = object->box.x + object->box.w / 2;
            const float oy = object->box.y + object->box.h / 2;
            const float dx = ox - cx;
            if (aheadOnly && dx < -6) continue;
            if (std::abs(dx) > reachX || std::abs(oy - cy) > reachY) continue;
            if (std::abs(dx) < bestD) {
                bestD = std::abs(dx);
                best = static_cast<T*>(object);
            }
        }
        return best;
    }
    template <class T>
    static T* Live() {
        for (GameObject* object : Pools().ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>()) return static_cast<T*>(object);
        return nullptr;
    }

    // The jump press of the walk: a fresh press from the ground at an edge, a wall or a
    // step, then one in the air at the top of the first when there is nothing to land on.
    std::set<SDL_Keycode> Walk(Player& body) {
        const GenericRect<float>& b = body.box;
        std::set<SDL_Keycode> keys{SDLK_RIGHT};
        if (body.onGround && PistonInTheWay(body)) return {};
        const bool atEdge = body.onGround && !Ground({b.x + b.w + 2, b.y + b.h + 1, 2, 6});
        if (atEdge && FishAhead(body)) return {};
        // A head flying at the dog is slashed away; a blob standing in the way is knocked down.
        if (Nearest<BlobbyHead>(body, 34, 20, true) != nullptr || Nearest<BlobbestHead>(body, 30, 20, true) != nullptr)
            return Slash(body, true);
        if (Blobby* blob = Nearest<Blobby>(body, 26, 18, true); blob != nullptr && blob->row != 4 && !blob->gettingUp)
            return Slash(body, true);
        const bool edge = !Ground({b.x + b.w + 2, b.y + b.h + 1, 2, 6});
        const bool wallAhead = Solid({b.x + b.w + 1, b.y, 12, b.h - 2});
        const bool gapBelow = !Solid({b.x, b.y + b.h + 1, b.w, 48});
        const bool blobAhead = Nearest<Blobby>(body, 30, 18, true) != nullptr;
        ++held;
        if (body.onGround) airJumped = false;
        const bool ground = body.onGround && (edge || wallAhead || blobAhead);
        const bool air = !body.onGround && !airJumped && body.vy >= 0 && (gapBelow || wallAhead);
        if (held > kJumpHeld && (ground || air)) {
            if (air) airJumped = true;
            held = 0;
        }
        if (held < kJumpHeld) keys.insert(SDLK_z);
        return keys;
    }

    // Facing the way asked, then a fresh slash press every other frame.
    std::set<SDL_Keycode> Slash(const Player& body, bool right) {
        const int towards = right ? 0 : 1;
        if (body.facing != towards) return {right ? SDLK_RIGHT : SDLK_LEFT};
        return Tap(SDLK_x);
    }

    std::set<SDL_Keycode> Chamber(Player& body, Blobbest& big) {
        if (body.inputLocked) return {};
        const float dog = body.box.x + body.box.w / 2;
        // The big head: struck wherever it is in reach.
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<BlobbestHead>()) continue;
            auto* head = static_cast<BlobbestHead*>(object);
            if (head->small) continue;
            const float centre = head->box.x + head->box.w / 2;
            const bool fromLeft = dog < centre;
            const float gap = std::abs(centre - dog);
            if (gap < 30) return Slash(body, fromLeft);
            return {fromLeft ? SDLK_RIGHT : SDLK_LEFT};
        }
        // A small head close by is slashed away.
        if (BlobbestHead* head = Nearest<BlobbestHead>(body, 30, 24, false))
            return Slash(body, head->box.x + head->box.w / 2 > dog);
        const float centre = big.box.x + big.box.w / 2;
        const bool fromLeft = dog < centre;
        // In its smallest form a slash kills it.
        const bool open = !big.hidden && big.row == 0 && big.frame == 0 &&
                          (big.state == Blobbest::StateAfterVolley || big.state == Blobbest::StateWaiting);
        if (open) {
            if (std::abs(centre - dog) < 20) return Slash(body, fromLeft);
            return {fromLeft ? SDLK_RIGHT : SDLK_LEFT};
        }
        // Otherwise at a distance from the body, on its side with the more room.
        const float spot = centre - kChamberLeft > kChamberRight - centre ? centre - 56 : centre + 56;
        if (dog < spot - 6) return {SDLK_RIGHT};
        if (dog > spot + 6) return {SDLK_LEFT};
        return {};
    }

    std::set<SDL_Keycode> Flamingo(Player& body, FlamingFlamingo& bird) {
        if (body.inputLocked || bird.status != Boss::StatusFight) return {};
        const float dog = body.box.x + body.box.w / 2;
        const float centre = bird.box.x + bird.box.w / 2;
        const bool fromLeft = dog < centre;
        const float gap = std::abs(centre - dog);
        const SDL_Keycode towards = fromLeft ? SDLK_RIGHT : SDLK_LEFT;
        const SDL_Keycode away = fromLeft ? SDLK_LEFT : SDLK_RIGHT;
        // Away from the bird means towards the farther wall when a near one is at the back.
        const bool roomLeft = dog - kArenaX > 48;
        const bool roomRight = kArenaRight - dog > 48;
        const SDL_Keycode flee = (away == SDLK_LEFT && !roomLeft) || (away == SDLK_RIGHT && !roomRight) ? towards : away;
        // Dazed on the floor: the slash that starts the finisher.
        if (bird.comboable) {
            if (gap < 18) return Slash(body, fromLeft);
            return {towards};
        }
        // A whirlwind close by: off to the side with room.
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<FlamingoHuricane>()) continue;
            const float wind = object->box.x + object->box.w / 2;
            if (std::abs(wind - dog) > 40) continue;
            const bool windLeft = wind < dog;
            if (windLeft && roomRight) return {SDLK_RIGHT};
            if (!windLeft && roomLeft) return {SDLK_LEFT};
            return {windLeft ? SDLK_RIGHT : SDLK_LEFT};
        }
        const bool onFloor = bird.box.y + bird.box.h > kFloor - 8;
        const bool coming = (bird.velocityX > 0 && fromLeft == false) || (bird.velocityX < 0 && fromLeft);
        // Running along the floor at the dog inside its ring of fireballs: the dog stands and
        // goes up with both jumps as it comes, high enough for the ring to pass under.
        if (hopping || (onFloor && coming && gap < 88)) return Hop(body);
        if (onFloor && coming) return {};
        // The ring: its runs start from the middle and its arc back is highest half way to
        // the left wall, where the dog waits for it.
        const int kind = bird.attackKind;
        if (kind == FlamingFlamingo::Ring || kind == FlamingFlamingo::WallRun || kind == FlamingFlamingo::Leap) {
            if (dog < kRingSpot - 6) return {SDLK_RIGHT};
            if (dog > kRingSpot + 6) return {SDLK_LEFT};
            return {};
        }
        // Casting its column over the dog: away before it rises.
        if (bird.attackKind == FlamingFlamingo::Whirlwinds && gap < 48) return {flee};
        // Its fan is aimed where the dog is: on the move it misses.
        if (bird.attackKind == FlamingFlamingo::Fan && bird.actionState == FlamingFlamingo::Attacking) {
            if (dog < kArenaX + 40) runRight = true;
            if (dog > kArenaRight - 40) runRight = false;
            return {runRight ? SDLK_RIGHT : SDLK_LEFT};
        }
        // Its dash drops fireballs along its way: not under it.
        if (bird.attackKind == FlamingFlamingo::Dash && gap < 48) return {flee};
        // A fireball about to land on the dog: a hop aside.
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<FlamingoBall>()) continue;
            auto* ball = static_cast<FlamingoBall*>(object);
            if (ball->orbiting) continue;
            const float bx = ball->box.x + ball->box.w / 2 - dog;
            const float by = ball->box.y + ball->box.h / 2 - (body.box.y + body.box.h / 2);
            // Flying at the dog along the floor: over it.
            const bool closing = (bx > 0 && ball->velocity.x < 0) || (bx < 0 && ball->velocity.x > 0);
            if (closing && std::abs(by) < 16 && std::abs(bx) < 44 && std::abs(bx) > 10) {
                if (body.onGround) return {SDLK_z};
                return {SDLK_z};
            }
            if (std::abs(bx) < 28 && by < 4 && by > -60) {
                const bool ballLeft = bx < 0;
                if (ballLeft && roomRight) return {SDLK_RIGHT};
                if (!ballLeft && roomLeft) return {SDLK_LEFT};
                return {ballLeft ? SDLK_RIGHT : SDLK_LEFT};
            }
        }
        // Hovering in reach: up to it, the slash at the jump's top.
        if (!bird.Shielded() && bird.hitTimer <= 0 && gap < 20 && bird.attackKind != FlamingFlamingo::Ring) {
            if (body.onGround) {
                if (body.facing != (fromLeft ? 0 : 1)) return {towards};
                return {SDLK_z};
            }
            if (body.vy > -3) return Tap(SDLK_x);
            return {SDLK_z};
        }
        if (!body.onGround) return {};
        // Otherwise at a little distance, where its fan is easy to step out of.
        if (gap > 72) return {towards};
        if (gap < 56) return {flee};
        return {};
    }

    // Two jumps straight up, the second at the top of the first; the run ends on landing.
    std::set<SDL_Keycode> Hop(const Player& body) {
        if (!hopping) {
            hopping = true;
            hopPhase = 0;
            hopFrames = 0;
        }
        ++hopFrames;
        if (body.onGround && hopFrames > 6) {
            hopping = false;
            return {};
        }
        switch (hopPhase) {
            case 0:
                if (!body.onGround) hopPhase = 1;
                return {SDLK_z};
            case 1:
                // Let go at the top, for the second press to be a new one.
                if (body.vy < 0) return {SDLK_z};
                hopPhase = 2;
                return {};
            default:
                hopPhase = 3;
                return {SDLK_z};
        }
    }

    int held = 100;
    bool airJumped = false;
    bool hopping = false;
    int hopPhase = 0;
    int hopFrames = 0;
    bool runRight = true;
    bool fishLeapt = false;
    int fishWait = 0;
};

}  // namespace

std::unique_ptr<LevelBot> MakeFireBot() { return std::make_unique<FireBot>(); }

}  // namespace testkit
