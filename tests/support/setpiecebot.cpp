// The player of the set-piece level.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <span>
#include <vector>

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

using KeySet = std::set<SDL_Keycode>;

// A player of the set-piece level that knows its map. The body changes on the way, so it asks
// in every frame what the dog is in: on foot it hops the yard's crates, slashes the yard's
// robots in its way, jumps the shots that come at it and drops onto the parked suit; in the
// suit it walks the spikes, leaps the gunner with a boost and climbs out before the stairs; on
// foot again it double-jumps up the stairs from a standstill and outruns the lava along the
// walkway, drops to the bike and touches it; on the bike it jumps the crates and lets the
// fly-by and the ramp play; in the arena it fights the boss on the floor.
//
// It knows its own hand: how many frames pass between a key it names and the body answering,
// learnt from the first steps it takes from a standstill. Everything it aims at, it aims at
// where things will be by then, counting the steps it has already asked for.
class SetPieceBot : public LevelBot {
public:
    KeySet Keys() override {
        ++frame;
        GenericPlayer* body = GameLevel::PlayerInstance;
        if (body == nullptr || body->IsDead()) {
            Forget();
            return {};
        }
        See(*body);
        KeySet keys = Choose(*body);
        Learn(keys);
        lastKeys = keys;
        return keys;
    }

private:
    // The map's places, in pixels.
    static constexpr float kCrates[][2] = {{192, 208}, {320, 352}};
    static constexpr float kSpikesEnd = 62 * 16;
    static constexpr float kGunnerX = 86 * 16;
    static constexpr float kClimbOutX = 99 * 16;
    static constexpr float kFloor = 272;
    // The stairs up to the walkway: the left edge and top of each step.
    static constexpr float kSteps[][2] = {{102 * 16, 224}, {106 * 16, 176}, {110 * 16, 128}, {114 * 16, 80}};
    static constexpr float kStepWidth = 48;
    static constexpr float kWalkwayX = 118 * 16;
    static constexpr float kWalkwayTop = 80;
    static constexpr float kGaps[][2] = {{136 * 16, 138 * 16}, {150 * 16, 153 * 16}, {163 * 16, 165 * 16}};
    static constexpr float kWalkwayCrates[] = {144 * 16, 158 * 16};
    static constexpr float kRideCrates[] = {232 * 16, 249 * 16};
    static constexpr float kArenaX = 320 * 16;
    // What a held direction carries the dog and the suit in a frame.
    static constexpr float kStep = 4;
    // The frames a climb lasts from its first press to the landing on the step above.
    static constexpr int kClimbFrames = 27;
    // The longest wait worth learning from: anything slower was a freeze, not the hand.
    static constexpr int kLongestLag = 10;
    // The boss's laser charge and beam, as drawn, and the frames from the charge's last frame
    // to the double jump that keeps the dog over the beam.
    static constexpr int kChargeRow = 14;
    static constexpr int kChargeLast = 5;
    static constexpr int kBeamRow = 16;
    static constexpr int kBeamAfter = 14;

    static std::span<GameObject* const> Objects() {
        if (GameLevel::instance == nullptr) return {};
        return GameLevel::instance->GetStatePoolManager()->ScanList(-1);
    }
    static bool Level(const GameObject& a, const GameObject& b, float slack) {
        return a.box.y < b.box.y + b.box.h + slack && b.box.y < a.box.y + a.box.h + slack;
    }
    static bool Live(GameObject* object) { return object != nullptr && !object->IsDead(); }

    // The parked suit, while it waits in the yard.
    static const QuickTimeEventBlock* ParkedSuit() {
        for (GameObject* object : Objects()) {
            if (!Live(object) || object->typeId != Types::Get<QuickTimeEventBlock>()) continue;
            auto* block = static_cast<QuickTimeEventBlock*>(object);
            if (block->name == "robot" && block->box.x < kSpikesEnd) return block;
        }
        return nullptr;
    }

    // The lava wall once it has risen: its trigger is a thin strip, the wall a tall one.
    static const QuickTimeEventBlock* RisenLava() {
        for (GameObject* object : Objects()) {
            if (!Live(object) || object->typeId != Types::Get<QuickTimeEventBlock>()) continue;
            auto* block = static_cast<QuickTimeEventBlock*>(object);
            if (block->name == "lava1" && block->box.h > 16) return block;
        }
        return nullptr;
    }

    // What the last frame showed: the body's move since then, and each thing's.
    void See(const GenericPlayer& body) {
        if (&body == seenBody && body.typeId == seenType) {
            vx = body.box.x - lastX;
            vy = body.box.y - lastY;
        } else {
            vx = vy = 0;
            script.clear();
            boosted = false;
        }
        seenBody = &body;
        seenType = body.typeId;
        lastX = body.box.x;
        lastY = body.box.y;
        std::map<const GameObject*, float> now;
        for (GameObject* object : Objects())
            if (Live(object) && (object->Is(Types::Get<Projectile>()) || object->Is(Types::Get<Monster>()) ||
                                 object == Boss::instance))
                now[object] = object->box.x;
        shifts.clear();
        for (const auto& [object, x] : now)
            if (auto was = seenX.find(object); was != seenX.end()) shifts[object] = x - was->second;
        seenX = std::move(now);
    }
    void Forget() {
        seenBody = nullptr;
        script.clear();
        named.clear();
        timing = -1;
    }
    // Where a thing will be once a key named now takes effect.
    float Soon(const GameObject& object) const {
        auto shift = shifts.find(&object);
        return object.box.x + (shift == shifts.end() ? 0 : shift->second * lag);
    }
    // Where the body will be by then, from the steps already asked for.
    float Soon(const GenericPlayer& body) const {
        int owed = 0;
        for (int i = 0; i < lag && i < static_cast<int>(named.size()); ++i) owed += named[named.size() - 1 - i];
        return body.box.x + owed * kStep;
    }
    // The body has stopped and nothing asked for is on its way.
    bool Settled() const {
        for (int i = 0; i < lag + 1 && i < static_cast<int>(named.size()); ++i)
            if (named[named.size() - 1 - i] != 0) return false;
        return vx == 0;
    }
    // The direction the body will face once what was asked for has come.
    int FacingSoon(const GenericPlayer& body) const {
        for (int i = 0; i < lag && i < static_cast<int>(named.size()); ++i)
            if (int way = named[named.size() - 1 - i]; way != 0) return way > 0 ? 0 : 1;
        return body.facing;
    }

    // Remembers where the keys named now point, and learns the hand's delay from a first step
    // out of a standstill: the frames until the body walks the way named.
    void Learn(const KeySet& keys) {
        const int way = keys.count(SDLK_RIGHT) ? 1 : keys.count(SDLK_LEFT) ? -1 : 0;
        const bool still = vx == 0 && std::all_of(named.begin(), named.end(), [](int w) { return w == 0; });
        if (timing >= 0) {
            const int waited = frame - timing - 1;
            if (vx * timingWay >= kStep - 1 && vx * timingWay <= kStep + 1) {
                lag = learnt ? std::min(lag, waited) : waited;
                learnt = true;
                timing = -1;
            } else if (waited > kLongestLag) {
                timing = -1;
            }
        } else if (way != 0 && still) {
            timing = frame;
            timingWay = way;
        }
        named.push_back(way);
        if (named.size() > static_cast<size_t>(kLongestLag + 2)) named.pop_front();
    }

    // The next keys of the script.
    KeySet Played() {
        KeySet keys = script.front();
        script.pop_front();
        return keys;
    }

    KeySet Choose(GenericPlayer& body) {
        // After the boss's fall a press ends the level.
        if (Boss::instance == nullptr) return Tap(SDLK_x);
        if (!script.empty()) return Played();
        if (auto* dog = dynamic_cast<Player*>(&body); dog != nullptr && dog->typeId == Types::Get<Player>())
            return OnFoot(*dog);
        if (auto* suit = dynamic_cast<DogRobot*>(&body)) return InTheSuit(*suit);
        if (auto* bike = dynamic_cast<BikePlayer*>(&body)) return Riding(*bike);
        return {};
    }

    // In the yard: a robot just ahead at the dog's height is slashed, a shot coming at it
    // at its height is jumped; nothing to do gives no keys.
    KeySet Fend(const Player& dog) const {
        const float x = Soon(dog);
        const float centre = x + dog.box.w / 2;
        for (GameObject* object : Objects()) {
            if (!Live(object) || !object->Is(Types::Get<Projectile>())) continue;
            const auto* shot = static_cast<const Projectile*>(object);
            const float gap = Soon(*object) + object->box.w / 2 - centre;
            if ((gap > 0) == (shot->direction.x < 0) && std::abs(gap) < 40 && Level(*object, dog, 2))
                return {SDLK_RIGHT, SDLK_z};
        }
        for (GameObject* object : Objects()) {
            if (!Live(object) || !object->Is(Types::Get<Monster>())) continue;
            const float ahead = Soon(*object) - (x + dog.box.w);
            if (ahead <= -10 || ahead >= 22 || !Level(*object, dog, 0)) continue;
            if (FacingSoon(dog) != 0 || Soon(*object) < x) return {SDLK_RIGHT};
            return Tap(SDLK_x);
        }
        return {};
    }

    KeySet OnFoot(const Player& dog) {
        const float x = dog.box.x;
        const float bottom = dog.box.y + dog.box.h;
        if (x >= kArenaX - 64) return Fight(dog);
        if (x < kSpikesEnd) {
            if (KeySet keys = Fend(dog); !keys.empty()) return keys;
            if (const QuickTimeEventBlock* suit = ParkedSuit()) return ToTheSuit(dog, *suit);
            return {SDLK_RIGHT};
        }
        if (x < kWalkwayX && bottom > kWalkwayTop + 1) return Stairs(dog);
        if (x < kWalkwayX && dog.onGround) return OntoTheWalkway();
        if (x < kGaps[2][1] + 64 && bottom <= kWalkwayTop + 1) {
            const float soon = Soon(dog);
            // A look back at the lava once it has risen: the dog waits until its front is in
            // view, then runs; it gains 2 pixels a unit on it. A slow hand starts on sooner, as
            // the wall comes on while the first steps are still on their way.
            if (const QuickTimeEventBlock* lava = RisenLava(); lava != nullptr && !lookedBack && dog.onGround) {
                if (lava->box.x + lava->box.w < x - 48 - 3 * lag) return {};
                lookedBack = true;
            }
            // Along the walkway ahead of the lava: each gap jumped from its edge.
            for (const auto& gap : kGaps)
                if (soon + dog.box.w > gap[0] - 14 && soon < gap[0]) return {SDLK_RIGHT, SDLK_z};
            for (float crate : kWalkwayCrates)
                if (soon + dog.box.w > crate - 20 && soon < crate + 16) return {SDLK_RIGHT, SDLK_z};
            return {SDLK_RIGHT};
        }
        return {SDLK_RIGHT};
    }

    KeySet ToTheSuit(const Player& dog, const QuickTimeEventBlock& suit) {
        const float x = Soon(dog);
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
        KeySet keys;
        if (vy < 0) keys.insert(SDLK_z);
        if (centre < target - 1) keys.insert(SDLK_RIGHT);
        if (centre > target + 1) keys.insert(SDLK_LEFT);
        return keys;
    }

    // Up the stairs, each step from a standstill: a jump held to its top, let go for a frame, a
    // second jump held to its top, and a walk timed so that the fall ends on the step above.
    // The steps let the dog up through them from below.
    KeySet Stairs(const Player& dog) {
        if (!dog.onGround) return {SDLK_RIGHT};
        const float bottom = dog.box.y + dog.box.h;
        // The step above the one the dog stands on.
        float next = kSteps[0][0];
        for (int i = 0; i < 3; ++i)
            if (std::abs(bottom - kSteps[i][1]) < 2) next = kSteps[i + 1][0];
        if (std::abs(bottom - kFloor) >= 2 && next == kSteps[0][0]) return {SDLK_RIGHT};
        const float aim = next + kStepWidth / 2 - dog.box.w / 2;
        const int walk = static_cast<int>(std::lround((aim - Soon(dog)) / kStep));
        // Too far to be carried in one climb: walk nearer first.
        if (walk > kClimbFrames - 5) return {SDLK_RIGHT};
        if (walk < 5 - kClimbFrames) return {SDLK_LEFT};
        if (!Settled()) return {};
        Climb(walk);
        return Played();
    }
    void Climb(int walk) {
        // Still hands until the landing has come, however late the keys act.
        std::vector<KeySet> keys(kClimbFrames + lag + 2);
        for (int i = 0; i < 8; ++i) keys[i].insert(SDLK_z);
        for (int i = 9; i < 18; ++i) keys[i].insert(SDLK_z);
        const int steps = std::min(std::abs(walk), kClimbFrames - 3);
        for (int i = kClimbFrames - 3 - steps; i < kClimbFrames - 3; ++i) keys[i].insert(walk > 0 ? SDLK_RIGHT : SDLK_LEFT);
        script.assign(keys.begin(), keys.end());
    }

    // From the top step over the last gap onto the walkway, from a standstill.
    KeySet OntoTheWalkway() {
        if (!Settled()) return {};
        for (int i = 0; i < 8; ++i) script.push_back({SDLK_RIGHT, SDLK_z});
        return {SDLK_RIGHT, SDLK_z};
    }

    KeySet InTheSuit(const DogRobot& suit) {
        // The suit powers up before it answers.
        if (suit.row == DogRobot::RowPowerUp) return {};
        const float x = Soon(suit);
        if (suit.onGround) boosted = false;
        if (x >= kClimbOutX) {
            // Down and a press of jump let the dog out.
            if (!suit.onGround) return {};
            return frame % 2 == 0 ? KeySet{SDLK_DOWN} : KeySet{SDLK_DOWN, SDLK_z};
        }
        // The gunner: a jump, then a boost forward over it, pressed anew once the rise slows.
        if (x + suit.box.w > kGunnerX - 40 && x < kGunnerX + 24) {
            if (suit.onGround) return {SDLK_RIGHT, SDLK_z};
            const bool fresh = !lastKeys.count(SDLK_z);
            if (!boosted && fresh && vy * 2 + 1.5f * lag > -6) {
                boosted = true;
                return {SDLK_RIGHT, SDLK_z};
            }
            return {SDLK_RIGHT};
        }
        return {SDLK_RIGHT};
    }

    KeySet Riding(const BikePlayer& bike) {
        const float front = bike.box.x + bike.box.w + vx * lag;
        for (float crate : kRideCrates) {
            const float gap = crate - front;
            if (gap >= 16 && gap <= 72) return {SDLK_z};
        }
        return {};
    }

    KeySet Fight(const Player& dog) {
        auto* boss = dynamic_cast<BlastRara*>(Boss::instance);
        if (boss == nullptr) return Tap(SDLK_x);
        // The laser's tell: a charge that ends on a last frame that holds, a pose, then the beam
        // low across the floor. A slow hand stops slashing when the charge shows (a slash holds
        // the dog on the ground), counts from the last frame and double-jumps over the beam while it burns.
        if (lag > 0 && boss->animRow >= kChargeRow && boss->animRow <= kBeamRow) {
            if (boss->animRow == kChargeRow && boss->animColumn == kChargeLast && chargeSeen < 0) chargeSeen = frame;
            const int since = chargeSeen < 0 ? -1 : frame - chargeSeen;
            if (since == kBeamAfter - lag && dog.onGround) {
                Climb(0);
                return Played();
            }
            if (since < kBeamAfter - lag) return {};
        } else {
            chargeSeen = -1;
        }
        const float centre = Soon(dog) + dog.box.w / 2;
        const float bossX = Soon(*boss);
        const float bossCentre = bossX + boss->box.w / 2;
        const bool fromLeft = centre < bossCentre;
        // A slow hand keeps a little further off the boss's body, still within the slash.
        const float offset = lag > 0 ? 14 : 6;
        const float spot = fromLeft ? bossX - offset : bossX + boss->box.w + offset;
        const int towards = fromLeft ? 0 : 1;
        // A turn to face the boss carries a slow hand's dog a least hold nearer to it: facing
        // away, it stops that much further off first.
        const float turn = lag > 0 && FacingSoon(dog) != towards ? 2 * kStep : 0;
        const float aim = fromLeft ? spot - turn : spot + turn;
        const float slack = lag > 0 ? 6 : 4;
        if (centre < aim - slack) return {SDLK_RIGHT};
        if (centre > aim + slack) return {SDLK_LEFT};
        if (FacingSoon(dog) != towards) return {fromLeft ? SDLK_RIGHT : SDLK_LEFT};
        return Tap(SDLK_x);
    }

    // What the last frame showed of the body and of the things that move.
    const GenericPlayer* seenBody = nullptr;
    int seenType = -1;
    float lastX = 0, lastY = 0, vx = 0, vy = 0;
    std::map<const GameObject*, float> seenX, shifts;
    // The way each recent frame's keys pointed (-1 left, 1 right), oldest first, and the hand's
    // delay in frames; a first step being timed starts at timing.
    std::deque<int> named;
    KeySet lastKeys;
    int lag = 0;
    bool learnt = false;
    int timing = -1;
    int timingWay = 0;
    // Keys to play frame by frame, ahead of any other choice.
    std::deque<KeySet> script;
    bool boosted = false;
    bool lookedBack = false;
    // The frame the laser's charge reached its last frame, or -1.
    int chargeSeen = -1;
};

}  // namespace

std::unique_ptr<LevelBot> MakeSetPieceBot() { return std::make_unique<SetPieceBot>(); }

}  // namespace testkit
