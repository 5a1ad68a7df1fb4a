// The player of the fire level.
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "game/bosses/boss.h"
#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/blocks/deathblock.h"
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
// frame. Its hands may be slow: it learns from its first step how late the dog answers,
// and judges every move from where the dog will be by then. On the walk it keeps right,
// stops short of what lies ahead (an edge, a wall, a step) and picks the jump that lands
// with the most room on the ground beyond, the air jump only when one jump falls short,
// never trusting a switch block to hold; it slashes
// the blobs and heads in its way, waits for a lava fish to fall back before it jumps the
// fish's pit, and for the piston to rise before it runs under it. In the Blobbest's
// chamber it strikes the big head, or the body in its smallest form, and keeps off it
// otherwise. In the flamingo's arena it keeps a little off the bird, runs while a fan is
// aimed at it, steps from under falling fireballs and jumps those flying along the floor.
// It knows the bird's attacks by their poses and counts them, for every third is the ring:
// for that it waits half way to the left wall and goes up with both jumps as the bird runs
// at it. It jump-slashes the bird hovering in reach and follows the finisher's arrows when
// the dazed bird takes one, each arrow pressed once. After the fanfare a press ends the
// level.
class FireBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        std::set<SDL_Keycode> keys = Decide();
        named.push_back(keys);
        if (named.size() > 16) named.pop_front();
        return keys;
    }

private:
    // The dog as a person sees it and guesses its next moves: its box, its fall, whether it
    // stands and has its air jump, and whether the jump key is down.
    struct Dog {
        float x = 0, y = 0, vy = 0;
        bool ground = false;
        int jumps = 1;
        bool jumpDown = false;
        bool dead = false;
    };
    struct Block {
        GenericRect<float> box;
        // A switch block holds now but may be gone when the dog lands on it.
        bool lasting = true;
    };

    std::set<SDL_Keycode> Decide() {
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead() || GameLevel::instance == nullptr) {
            Reset();
            return {};
        }
        if (lag < 0) return Reaction(*body);
        if (GenericPlayer::Combo != 0) return Arrow();
        // The bird of this level's pools: the boss pointer may still name the last level's
        // in the first frames after a restart.
        FlamingFlamingo* bird = Live<FlamingFlamingo>();
        if (bird != nullptr) Watch(*bird);
        if (bird == nullptr) return body->box.x >= kArenaX ? Tap(SDLK_x) : Walk(*body);
        // Only in its arena: a bird woken in an earlier life waits there for the dog.
        if (bird->status != Boss::StatusWaiting && body->box.x >= kArenaX) return Flamingo(*body, *bird);
        if (Blobbest* big = Live<Blobbest>(); big != nullptr && big->started) return Chamber(*body, *big);
        return Walk(*body);
    }

    // A person knows how late their hands are: the first step right tells how many frames
    // pass before the dog moves.
    std::set<SDL_Keycode> Reaction(const Player& body) {
        if (pressFrame >= 0) {
            if (body.box.x > pressX + 0.5f) lag = frame - pressFrame - 1;
            // A dog that cannot move at all: hands as quick as the game.
            if (frame - pressFrame > 30) lag = 0;
            return {SDLK_RIGHT};
        }
        for (const auto& keys : named)
            if (keys.count(SDLK_RIGHT)) return {};
        if (body.inputLocked) return {};
        pressFrame = frame;
        pressX = body.box.x;
        return {SDLK_RIGHT};
    }

    // The finisher's arrow, pressed once; again only when the dog has had time to strike
    // and nothing came of it.
    std::set<SDL_Keycode> Arrow() {
        if (GenericPlayer::Combo != 5) {
            pressedHits = -1;
            return {};
        }
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        const int hits = GenericPlayer::CStatus.hits;
        if (arrow < 0 || arrow > 3) return {};
        if (hits != pressedHits || arrow != pressedArrow) {
            pressedHits = hits;
            pressedArrow = arrow;
            pressedAt = frame;
        }
        if ((frame - pressedAt) % (lag + 4) < 2) return {kArrows[arrow]};
        return {};
    }

    static constexpr float kFloor = 288;
    static constexpr float kChamberLeft = 5712;
    static constexpr float kChamberRight = 5872;
    static constexpr float kArenaX = 6080;
    static constexpr float kArenaRight = 6560;
    static constexpr float kRingSpot = 6240;

    // Frame counts at the game's half-unit frames.
    static constexpr int kJumpHeld = 8;

    void Reset() {
        hopping = false;
        fishLeapt = false;
        fishWait = 0;
        plan.clear();
        waited = 0;
        dodgeHeld = 0;
        // A new life meets a new bird, its attacks counted from the first.
        attacksSeen = 0;
        lastRow = -1;
        told = Seen::Unknown;
        dazedSeen = false;
    }

    // What the bird is about, from its drawn poses alone. Each attack starts as it breaks
    // off its idle pose: the fan with its wind-up, the others with the same crouch, told
    // apart only by where they go. Every third attack is the ring, so a person who counts
    // knows it is coming once the bird roams after the second.
    enum class Seen { Unknown, Fan, WindOrDash, Ring };
    void Watch(const FlamingFlamingo& bird) {
        const int row = bird.anim.row;
        const bool fromIdle = lastRow == 3 || lastRow == 4;
        lastRow = row;
        if (bird.status != Boss::StatusFight) return;
        if (fromIdle && (row == 5 || row == 7)) {
            ++attacksSeen;
            told = attacksSeen % 3 == 0 ? Seen::Ring : row == 5 ? Seen::Fan : Seen::WindOrDash;
            dazedSeen = false;
            return;
        }
        // It moves off its spot: a new attack is on its way.
        if (row == 4 && bird.velocityX != 0) {
            told = attacksSeen % 3 == 2 ? Seen::Ring : Seen::Unknown;
            return;
        }
        // Up from its daze the ring is over.
        if (bird.comboable) dazedSeen = true;
        if (told == Seen::Ring && dazedSeen && !bird.comboable) told = Seen::Unknown;
    }
    // Only amid its whirlwinds does it hold still and shrug off blows.
    static bool Shielded(const FlamingFlamingo& bird) {
        return bird.anim.row == 10 && Live<FlamingoHuricane>() != nullptr;
    }

    static PoolManager& Pools() { return *GameLevel::instance->GetStatePoolManager(); }
    // A piston just ahead of where the dog stops that is down or on its way down: the dog
    // waits there until it is going up and already clear of a dog's head.
    static bool PistonInTheWay(const Dog& dog) {
        for (GameObject* object : Pools().ScanList(GameLevel::CollisionPool)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<PistonBlock>()) continue;
            auto* piston = static_cast<PistonBlock*>(object);
            const float ahead = piston->box.x - (dog.x + 8);
            if (ahead < 4 || ahead > 20) continue;
            const bool up = piston->phase == PistonBlock::PhaseRetracting && piston->box.y + piston->box.h < 256;
            return !up;
        }
        return false;
    }
    // A lava fish in the pit ahead leaps at whoever jumps over it: the dog waits at the edge
    // until it has leapt and fallen back, then goes before it leaps again.
    bool FishAhead(float front) {
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Arapaima>()) continue;
            auto* fish = static_cast<Arapaima*>(object);
            const float ahead = fish->box.x - front;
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
        return Nearest<T>(body.box.x + body.box.w / 2, body.box.y + body.box.h / 2, reachX, reachY, aheadOnly);
    }
    template <class T>
    static T* Nearest(float cx, float cy, float reachX, float reachY, bool aheadOnly) {
        T* best = nullptr;
        float bestD = 1e9f;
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

    // The ground, walls and lava near the dog, as drawn.
    void Look(float x) {
        blocks.clear();
        lava.clear();
        for (GameObject* object : Pools().ScanList(GameLevel::CollisionPool)) {
            if (object == nullptr || object->IsDead() || !object->GetSolid()) continue;
            if (object->box.x + object->box.w < x - 64 || object->box.x > x + 280) continue;
            blocks.push_back({object->box, object->typeId != Types::Get<FadingBlock>()});
        }
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<DeathBlock>()) continue;
            if (object->box.x + object->box.w < x - 64 || object->box.x > x + 280) continue;
            lava.push_back(object->box);
        }
    }
    const Block* BlockAt(GenericRect<float> rect) const {
        for (const Block& block : blocks)
            if (Collision::Overlaps(block.box, rect)) return &block;
        return nullptr;
    }
    bool LastingAt(GenericRect<float> rect) const {
        for (const Block& block : blocks)
            if (block.lasting && Collision::Overlaps(block.box, rect)) return true;
        return false;
    }

    // One frame of the dog's walk, jump and fall, as the game moves it.
    void Step(Dog& dog, const std::set<SDL_Keycode>& keys) const {
        if (dog.dead) return;
        constexpr float dt = 0.5f;
        float dx = keys.count(SDLK_LEFT) ? -8 : keys.count(SDLK_RIGHT) ? 8 : 0;
        const bool jump = keys.count(SDLK_z) != 0;
        if (jump) {
            if (dog.ground) {
                dog.vy = -15;
                dog.ground = false;
                dog.jumps = 1;
            } else if (!dog.jumpDown) {
                if (dog.jumps == 1) dog.vy = -15;
                ++dog.jumps;
            }
        } else if (dog.vy < -4) {
            dog.vy = -4;
        }
        dog.jumpDown = jump;
        if (dog.vy < 15)
            dog.vy += 3 * dt;
        else
            dog.vy = 15;
        // Sideways up to a wall, in half pixels.
        while (dx != 0 && BlockAt({dog.x + dx * dt, dog.y + 0.5f, 8, 15}) != nullptr) dx += dx > 0 ? -1 : 1;
        dog.x += dx * dt;
        const float dy = dog.vy * dt;
        if (dog.ground) {
            if (BlockAt({dog.x + 0.1f, dog.y + 16, 7.8f, 1}) == nullptr) {
                dog.ground = false;
                dog.jumps = 1;
                if (dog.vy > 0) dog.vy = 4;
            }
        } else if (dy > 0) {
            float top = 1e9f;
            for (const Block& block : blocks)
                if (Collision::Overlaps(block.box, {dog.x + 0.1f, dog.y + 16 - 0.5f, 7.8f, dy + 0.5f}) &&
                    block.box.y >= dog.y + 16 - 1)
                    top = std::min(top, block.box.y);
            if (top < 1e9f) {
                dog.y = top - 16.01f;
                dog.ground = true;
                dog.jumps = 1;
            } else {
                dog.y += dy;
            }
        } else if (BlockAt({dog.x + 0.1f, dog.y + dy, 7.8f, 16}) != nullptr) {
            dog.vy = 0;
        } else {
            dog.y += dy;
        }
        for (const GenericRect<float>& hot : lava)
            if (Collision::Overlaps(hot, {dog.x, dog.y, 8, 16})) dog.dead = true;
        if (dog.y > 400) dog.dead = true;
    }

    // Where the dog will be once the keys named now reach it: the keys already on their way
    // move it first.
    Dog Foresee(const Player& body) const {
        Dog dog;
        dog.x = body.box.x;
        dog.y = body.box.y;
        dog.vy = body.vy;
        dog.ground = body.onGround;
        dog.jumps = body.jumpCount;
        const int n = static_cast<int>(named.size());
        if (n > lag) dog.jumpDown = named[n - lag - 1].count(SDLK_z) != 0;
        for (int i = std::max(0, n - lag); i < n; ++i) Step(dog, named[i]);
        return dog;
    }

    // How far lasting ground runs on either side of a dog standing here, up to 24 pixels.
    float Footing(const Dog& dog) const {
        const float feet = dog.y + 16.5f;
        float left = 0, right = 0;
        while (left < 24 && LastingAt({dog.x - left - 2, feet, 1, 1}) && !BlockAt({dog.x - left - 2, dog.y, 1, 12}))
            left += 2;
        while (right < 24 && LastingAt({dog.x + 8 + right + 1, feet, 1, 1}) &&
               !BlockAt({dog.x + 8 + right + 1, dog.y, 1, 12}))
            right += 2;
        if (!LastingAt({dog.x, feet, 8, 1})) return -1;
        return std::min(left, right);
    }

    // The jumps a person would try from here: right held for a while, the air jump at some
    // moment or not at all. The one kept lands on lasting ground ahead with the most room
    // around the dog's feet, the nearest first, without the air jump when it can.
    bool PlanJump(const Dog& from, bool ahead) {
        plan.clear();
        planned.clear();
        float best = 1e9f;
        const float top = from.y;
        const int firstAir = from.ground ? 11 : (from.jumpDown ? 1 : 0);
        for (int air = -1; air <= 30; ++air) {
            // The air jump only when a single jump lands badly.
            if (air >= 0 && best < 20) break;
            if (air >= 0 && (air < firstAir || (from.jumps != 1 && !from.ground))) continue;
            for (int right = 0; right <= 44; ++right) {
                if (right == 1) continue;
                std::vector<std::set<SDL_Keycode>> keys;
                std::vector<Dog> path;
                Dog dog = from;
                bool landed = false;
                for (int i = 0; i < 70 && !dog.dead; ++i) {
                    std::set<SDL_Keycode> frameKeys;
                    if (i < right) frameKeys.insert(SDLK_RIGHT);
                    if (from.ground && i < kJumpHeld) frameKeys.insert(SDLK_z);
                    if (air >= 0 && i >= air && i < air + kJumpHeld) frameKeys.insert(SDLK_z);
                    Step(dog, frameKeys);
                    keys.push_back(frameKeys);
                    path.push_back(dog);
                    if (dog.ground && i >= 2) {
                        landed = true;
                        break;
                    }
                }
                if (!landed || dog.dead) continue;
                if (ahead && dog.x < from.x + 12 && dog.y > top - 4) continue;
                const float room = Footing(dog);
                if (room < 0) continue;
                float score = (room >= 8 ? 0 : 100 - room * 10) - std::min(room, 16.0f) * 0.5f + (air >= 0 ? 50 : 0) +
                              (dog.x - from.x) * 0.05f + static_cast<float>(keys.size()) * 0.1f;
                if (!ahead) score -= room;
                if (score < best) {
                    best = score;
                    plan = keys;
                    planned = path;
                }
            }
        }
        step = 0;
        return !plan.empty();
    }

    // The walk: right while the next step keeps the dog on lasting ground, else a jump
    // planned from where the dog stops.
    std::set<SDL_Keycode> Walk(Player& body) {
        Look(body.box.x);
        Dog dog = Foresee(body);
        if (!plan.empty()) {
            // The jump goes as planned unless the dog is not where it should be.
            const Dog& want = planned[std::min(step, planned.size()) - 1];
            const bool off = step > 0 && (std::abs(want.x - dog.x) > 3 || std::abs(want.y - dog.y) > 4);
            if (!off && step < plan.size()) return plan[step++];
            plan.clear();
            if (off && !dog.ground) PlanJump(dog, false);
            if (!plan.empty()) return plan[step++];
        }
        if (!dog.ground) {
            // Off an edge or knocked from it: a landing is sought once on the way down.
            if (!fallPlanned && PlanJump(dog, false)) return plan[step++];
            fallPlanned = true;
            return {SDLK_RIGHT};
        }
        fallPlanned = false;
        if (PistonInTheWay(dog)) return {};
        // A head flying at the dog is slashed away; a blob standing in the way is knocked down.
        if (Nearest<BlobbyHead>(body, 34 + 4.0f * lag, 20, true) != nullptr ||
            Nearest<BlobbestHead>(body, 30 + 4.0f * lag, 20, true) != nullptr)
            return Slash(body, true);
        // A blob is met where the dog will be.
        if (Blobby* blob = Nearest<Blobby>(dog.x + 4, dog.y + 8, 26, 18, true);
            blob != nullptr && blob->row != 4 && !blob->gettingUp)
            return Slash(body, true);
        const bool wall = BlockAt({dog.x + 4, dog.y + 1, 11, 14}) != nullptr;
        const bool floor = LastingAt({dog.x + 4 + 8 + 2, dog.y + 16.5f, 1, 1});
        if (!wall && floor) {
            waited = 0;
            return {SDLK_RIGHT};
        }
        if (FishAhead(dog.x + 8)) return {};
        if (PlanJump(dog, true)) {
            waited = 0;
            return plan[step++];
        }
        // Nothing lands well from here: the old leap, with its air jump.
        if (++waited < 40) return {};
        return {SDLK_RIGHT, SDLK_z};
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

    // The fire and the bird as they will be once the keys named now reach the dog: the bird
    // and what flies on their course, a ball winding up or falling as the column below it,
    // the ring as one ball around the bird, a whirlwind where it stands.
    struct Threat {
        GenericRect<float> box;
        float vx = 0, vy = 0;
    };
    void Threats(const FlamingFlamingo& bird) {
        threats.clear();
        threats.push_back({bird.box, bird.velocityX, bird.velocityY});
        bool ring = false;
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead()) continue;
            if (object->typeId == Types::Get<FlamingoHuricane>()) threats.push_back({object->box});
            if (object->typeId != Types::Get<FlamingoBall>()) continue;
            auto* ball = static_cast<FlamingoBall*>(object);
            if (ball->startDelay > 0) continue;
            if (ball->orbiting) {
                ring = true;
            } else if (!ball->aimed && (ball->velocity.y != 0 || ball->anim.row == 2)) {
                threats.push_back({{ball->box.x - 4, ball->box.y, 16, kFloor - ball->box.y}, 0, 0});
            } else {
                threats.push_back({ball->box, ball->velocity.x, ball->velocity.y});
            }
        }
        if (ring) {
            const float cx = bird.box.x + bird.box.w / 2;
            const float cy = bird.box.y + bird.box.h / 2;
            threats.push_back({{cx - 28, cy - 30, 52, 52}, bird.velocityX, bird.velocityY});
        }
    }
    // The frames a dog doing this from where it will be stays clear of every threat.
    // A move is tried held all along, and held a moment before standing: the better counts.
    int Clear(const Dog& from, const std::set<SDL_Keycode>& keys, bool both) const {
        if (both) return std::max(ClearFor(from, keys, 12), ClearFor(from, keys, 2));
        return ClearFor(from, keys, 12);
    }
    int ClearFor(const Dog& from, const std::set<SDL_Keycode>& keys, int heldFrames) const {
        constexpr int kAhead = 12;
        Dog dog = from;
        for (int i = 0; i < kAhead; ++i) {
            std::set<SDL_Keycode> frameKeys = keys;
            if (i >= heldFrames) {
                frameKeys.erase(SDLK_LEFT);
                frameKeys.erase(SDLK_RIGHT);
            }
            if (i >= kJumpHeld) frameKeys.erase(SDLK_z);
            Step(dog, frameKeys);
            const float t = 0.5f * static_cast<float>(lag + i + 1);
            for (const Threat& threat : threats) {
                const GenericRect<float> at{threat.box.x + threat.vx * t - 1, threat.box.y + threat.vy * t - 1,
                                            threat.box.w + 2, threat.box.h + 2};
                if (Collision::Overlaps(at, {dog.x, dog.y, 8, 16})) return i;
            }
        }
        return kAhead;
    }
    // What the fight asks for, unless it runs into fire; then the move that stays clear the
    // longest, standing first.
    std::set<SDL_Keycode> Flamingo(Player& body, FlamingFlamingo& bird) {
        if (body.inputLocked || bird.status != Boss::StatusFight) return {};
        Look(body.box.x);
        const Dog dog = Foresee(body);
        std::set<SDL_Keycode> keys = Fight(body, bird, dog);
        if (hopping) return keys;
        if (dodgeHeld > 0 && --dodgeHeld > 0) keys.insert(SDLK_z);
        Threats(bird);
        std::set<SDL_Keycode> strike;
        if (keys.count(SDLK_x)) strike.insert(SDLK_x);
        int best = Clear(dog, keys, true);
        if (best >= 12) return keys;
        std::set<SDL_Keycode> chosen = keys;
        const std::set<SDL_Keycode> others[] = {{}, {SDLK_LEFT}, {SDLK_RIGHT}, {SDLK_z}, {SDLK_z, SDLK_LEFT}, {SDLK_z, SDLK_RIGHT}};
        for (const auto& other : others) {
            if (!dog.ground && other.count(SDLK_z)) continue;
            const int clear = Clear(dog, other, true);
            if (clear > best) {
                best = clear;
                chosen = other;
            }
        }
        // A jump goes on with its key held.
        if (chosen.count(SDLK_z) && !keys.count(SDLK_z)) dodgeHeld = kJumpHeld;
        for (SDL_Keycode key : strike) chosen.insert(key);
        return chosen;
    }

    std::set<SDL_Keycode> Fight(Player& body, FlamingFlamingo& bird, const Dog& seen) {
        // Where the dog and the bird will be when the keys reach the dog.
        const float dog = seen.x + 4;
        const float centre = bird.box.x + bird.box.w / 2 + bird.velocityX * 0.5f * lag;
        const bool fromLeft = dog < centre;
        const float gap = std::abs(centre - dog);
        const SDL_Keycode towards = fromLeft ? SDLK_RIGHT : SDLK_LEFT;
        const SDL_Keycode away = fromLeft ? SDLK_LEFT : SDLK_RIGHT;
        // Away from the bird means towards the farther wall when a near one is at the back.
        const bool roomLeft = dog - kArenaX > 48;
        const bool roomRight = kArenaRight - dog > 48;
        const SDL_Keycode flee = (away == SDLK_LEFT && !roomLeft) || (away == SDLK_RIGHT && !roomRight) ? towards : away;
        // Dazed on the floor: the slash that starts the finisher.
        // From just out of its reach: the bird hurts at a touch even dazed.
        if (bird.comboable) {
            if (gap < 26) return Slash(body, fromLeft);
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
        const bool attacking = bird.anim.row != 3 && bird.anim.row != 4;
        if (told == Seen::Ring) {
            if (dog < kRingSpot - 6) return {SDLK_RIGHT};
            if (dog > kRingSpot + 6) return {SDLK_LEFT};
            return {};
        }
        // Crouched for its column or its dash, or just done with one: the column rises over
        // the dog and the dash drops fireballs along its way, so away from under it.
        if (told == Seen::WindOrDash && gap < 48) return {flee};
        // Its fan is aimed where the dog is: on the move it misses.
        if (told == Seen::Fan && attacking) {
            if (dog < kArenaX + 40) runRight = true;
            if (dog > kArenaRight - 40) runRight = false;
            return {runRight ? SDLK_RIGHT : SDLK_LEFT};
        }
        // A fireball about to land on the dog: a hop aside.
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<FlamingoBall>()) continue;
            auto* ball = static_cast<FlamingoBall*>(object);
            if (ball->orbiting) continue;
            const float bx = ball->box.x + ball->box.w / 2 - dog;
            const float by = ball->box.y + ball->box.h / 2 - (body.box.y + body.box.h / 2);
            // Flying at the dog along the floor: over it.
            const bool closing = (bx > 0 && ball->velocity.x < 0) || (bx < 0 && ball->velocity.x > 0);
            // Its flight in the time the hands take counts as well.
            const float lead = 0.5f * lag;
            if (closing && std::abs(by) < 16 && std::abs(bx) < 44 + std::abs(ball->velocity.x) * lead &&
                std::abs(bx) > 10) {
                if (body.onGround) return {SDLK_z};
                return {SDLK_z};
            }
            if (std::abs(bx) < 28 && by < 4 && by > -60 - std::abs(ball->velocity.y) * lead) {
                const bool ballLeft = bx < 0;
                if (ballLeft && roomRight) return {SDLK_RIGHT};
                if (!ballLeft && roomLeft) return {SDLK_LEFT};
                return {ballLeft ? SDLK_RIGHT : SDLK_LEFT};
            }
        }
        // Hovering in reach: up to it from a little aside, for its touch burns, the slash at
        // the jump's top. It blinks out while hurt: no use striking at it then.
        const bool open = !Shielded(bird) && bird.hitTimer <= 0 && told != Seen::Ring;
        if (open && gap >= 14 && gap < 30) {
            if (body.onGround) {
                if (body.facing != (fromLeft ? 0 : 1)) return {towards};
                return {SDLK_z};
            }
            if (body.vy > -3) return Tap(SDLK_x);
            return {SDLK_z};
        }
        if (!body.onGround) return {};
        // Idling or roaming it is open to a jump from the side.
        if (open && !attacking) {
            if (gap >= 30) return {towards};
            if (gap < 14) return {flee};
            return {};
        }
        // Otherwise at a little distance, where its fan is easy to step out of.
        if (gap > 72) return {towards};
        if (gap < 56) return {flee};
        return {};
    }

    // Two jumps straight up, the second at the top of the first, the keys timed from the
    // first press as the dog will answer them; the run ends on landing.
    std::set<SDL_Keycode> Hop(const Player& body) {
        if (!hopping) {
            hopping = true;
            hopFrames = 0;
        }
        ++hopFrames;
        if (hopFrames > 2 * lag + 24 && body.onGround) {
            hopping = false;
            return {};
        }
        if (hopFrames <= 9) return {SDLK_z};
        if (hopFrames == 10) return {};
        if (hopFrames <= 10 + kJumpHeld) return {SDLK_z};
        return {};
    }

    // Frames between naming a key and the dog's answer; unknown until the first step.
    int lag = -1;
    int pressFrame = -1;
    float pressX = 0;
    // What this bot named, the last frames last.
    std::deque<std::set<SDL_Keycode>> named;
    std::vector<Block> blocks;
    std::vector<GenericRect<float>> lava;
    // The jump under way: its keys frame by frame and where the dog should be after each.
    std::vector<std::set<SDL_Keycode>> plan;
    std::vector<Dog> planned;
    std::vector<Threat> threats;
    int dodgeHeld = 0;
    size_t step = 0;
    int waited = 0;
    bool fallPlanned = false;
    int pressedHits = -1;
    int pressedArrow = -1;
    int pressedAt = 0;
    bool hopping = false;
    int hopFrames = 0;
    bool runRight = true;
    bool fishLeapt = false;
    int fishWait = 0;
    // The bird's attacks as seen: how many, and what the last one looked like.
    int attacksSeen = 0;
    int lastRow = -1;
    Seen told = Seen::Unknown;
    bool dazedSeen = false;
};

}  // namespace

std::unique_ptr<LevelBot> MakeFireBot() { return std::make_unique<FireBot>(); }

}  // namespace testkit
