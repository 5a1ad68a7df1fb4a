// The player of the mole's burrow.
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <span>

#include "game/bosses/boss.h"
#include "game/bosses/moleninja.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/enemies/ranged.h"
#include "game/enemies/stillranged.h"
#include "game/enemies/succinator.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// A player of the burrow that knows its map: right along the tunnel, waiting on the stones for the
// walking gun robots and slashing the robots and the heavy gun in its way, hopping the spikes, up
// the stairs and over the ledge (the robot at its lip slashed from the top stair, below its
// shots), through the draught hall (slashing the robots, the caterpillar and the gun in its way,
// hopping the maws, the pit and the stone block), down onto the save point behind the gate post
// and up the step into the dojo. In the fight it slashes the mole while it stands open, jumps its
// dash and its blades a reaction ahead, shelters from its boomerang, keeps out from under its
// dive, and answers the finisher's arrows when the dive leaves the mole open to it. It knows the
// mole by its poses and its motion: the three leaps crouch alike and rise alike, and only the aim,
// the hover over the dog or the way on down to the far end tell them apart.
class BurrowBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) return {};
        std::set<SDL_Keycode> keys;
        // Past the finisher's strikes the mole recovers into a dash.
        if (GenericPlayer::Combo > 5) spinNext = true;
        if (GenericPlayer::Combo != 0)
            keys = Arrows();
        else if (body->box.x >= kArenaLeft - 40)
            keys = Fight(*body);
        else
            keys = Walk(*body);
        pressed.push_back(keys);
        if (pressed.size() > kLateFrames) pressed.pop_front();
        return keys;
    }

private:
    // What the bot named in the last frames: a person knows the keys pressed a moment ago, and
    // so where the dog is going before it gets there.
    std::deque<std::set<SDL_Keycode>> pressed;
    static constexpr size_t kLateFrames = 5;
    // The way the dog runs from the aimed blade: -1 left, 1 right, 0 not yet chosen.
    int dodge = 0;
    // The finisher's arrow last pressed, and the frames to wait before the prompt is read again.
    int arrowPressed = -1;
    int arrowWait = 0;
    // Frames left of a double jump over the dash or a blade.
    int leap = 0;
    // Whether this one is a single jump.
    bool once = false;
    static constexpr int kLeapFrames = 24;
    // Whether the dog has come through the save point behind the gate post on this way in.
    bool saved = false;
    // Frames left of a short hop onto a stone or the stair, low under the shots over them.
    int hop = 0;
    static constexpr int kHopFrames = 12;
    // The stones to stand on over the walking robots' shots.
    static constexpr float kStones[2] = {7 * 16, 86 * 16};
    static constexpr float kSpikesX = 288;
    static constexpr float kSpikesEnd = 320;
    static constexpr float kStairsX = 384;
    static constexpr float kStairTop = 160;
    static constexpr float kLedgeEnd = 496;
    static constexpr float kPitX = 50 * 16;
    static constexpr float kPitEnd = 55 * 16;
    static constexpr float kBlockX = 68 * 16;
    static constexpr float kBlockEnd = 69 * 16;
    static constexpr float kPostX = 1488;
    static constexpr float kSaveX = 1504;
    static constexpr float kPostTop = 144;
    static constexpr float kStepCentre = 1528;
    static constexpr float kArenaLeft = 1536;
    static constexpr float kArenaRight = 1680;
    static constexpr float kFloor = 176;

    static float Centre(const GameObject& o) { return o.box.x + o.box.w / 2; }
    // The way the keys named lately still take the dog, walking 4 pixels a frame.
    float Lead() const {
        float dx = 0;
        for (const auto& keys : pressed) {
            if (keys.count(SDLK_LEFT)) dx -= 4;
            else if (keys.count(SDLK_RIGHT)) dx += 4;
        }
        return dx;
    }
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

    // A live walking gun robot ahead on the dog's floor, within sight.
    static const Ranged* GunAhead(const Player& body) {
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Ranged>()) continue;
            const float gap = object->box.x - (body.box.x + body.box.w);
            const float below = object->box.y + object->box.h - (body.box.y + body.box.h);
            if (gap > -10 && gap < 90 && below >= -2 && below <= 20) return static_cast<const Ranged*>(object);
        }
        return nullptr;
    }
    // The robot that stands at the ledge's lip, just ahead and above the dog on the stair.
    static const GameObject* LipAhead(const Player& body) {
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<StillRanged>()) continue;
            const float gap = object->box.x - (body.box.x + body.box.w);
            const float above = body.box.y - (object->box.y + object->box.h);
            if (gap > -6 && gap < 40 && above > -2 && above < 4) return object;
        }
        return nullptr;
    }
    static bool LipStands() {
        for (GameObject* object : Objects())
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<StillRanged>() &&
                object->box.x < kLedgeEnd && object->box.x > kStairsX)
                return true;
        return false;
    }
    static bool OnStone(const Player& body) {
        for (float stone : kStones)
            if (body.box.x + body.box.w > stone && body.box.x < stone + 16 && body.box.y + body.box.h <= kFloor - 15)
                return true;
        return false;
    }
    // Jump held briefly, right held a little longer: up a tile and no further.
    std::set<SDL_Keycode> Hop() {
        const int f = kHopFrames - hop--;
        if (f < 3) return {SDLK_RIGHT, SDLK_z};
        if (f < 5) return {SDLK_RIGHT};
        return {};
    }
    // Against the face of a tile-high block at `face`: hopped onto; short of it: walked to.
    std::set<SDL_Keycode> UpOnto(const Player& body, float face) {
        const float lead = face - (body.box.x + body.box.w);
        const bool onGround = body.box.y + body.box.h >= kFloor - 1;
        if (onGround && lead < 2) {
            hop = kHopFrames;
            return Hop();
        }
        return {SDLK_RIGHT};
    }
    std::set<SDL_Keycode> WithTap(SDL_Keycode held, SDL_Keycode tapped) const {
        std::set<SDL_Keycode> keys = Tap(tapped);
        keys.insert(held);
        return keys;
    }

    // A walking gun robot shoots level at its height a little after its tell, when the dog is
    // just before it: waited for on a stone over its shots, met under its tell with a slash that
    // cuts its shot, and slashed from behind while it walks away.
    std::set<SDL_Keycode> MeetGun(const Player& body, const Ranged& gun) {
        const float gap = gun.box.x - (body.box.x + body.box.w);
        const bool facesDog = gun.facing == 1;
        if (!facesDog) return gap < 26 ? WithTap(SDLK_RIGHT, SDLK_x) : std::set<SDL_Keycode>{SDLK_RIGHT};
        if (OnStone(body)) return gap < 12 ? WithTap(SDLK_RIGHT, SDLK_x) : std::set<SDL_Keycode>{};
        // A stone at hand: up on it.
        for (float stone : kStones)
            if (stone - (body.box.x + body.box.w) > -4 && stone - body.box.x < 60 && gun.box.x > stone + 16)
                return UpOnto(body, stone);
        if (gun.row == 2) return WithTap(SDLK_RIGHT, SDLK_x);
        return gap < 12 ? Tap(SDLK_x) : std::set<SDL_Keycode>{};
    }

    std::set<SDL_Keycode> Walk(const Player& body) {
        const float x = body.box.x;
        if (x < kPostX - 80) saved = false;
        if (hop > 0) return Hop();
        if (const Ranged* gun = GunAhead(body)) return MeetGun(body, *gun);
        if (LipAhead(body) != nullptr) return WithTap(SDLK_RIGHT, SDLK_x);
        // Up the first stair low, under the shots of the robot at the lip, while it stands.
        if (x >= kStairsX - 40 && x < kStairsX && body.box.y + body.box.h > kStairTop && LipStands())
            return UpOnto(body, kStairsX);
        if (ShotComing(body, 40)) return {SDLK_RIGHT, SDLK_z};
        if (const GameObject* enemy = EnemyAhead(body)) {
            // A maw is hopped, not fought: it takes six slashes while the hall's guns fire.
            if (enemy->typeId == Types::Get<Succinator>()) return {SDLK_RIGHT, SDLK_z};
            if (body.facing != 0 || enemy->box.x < body.box.x) return {SDLK_RIGHT};
            return Tap(SDLK_x);
        }
        for (float stone : kStones)
            if (x >= stone - 28 && x <= stone + 16) return {SDLK_RIGHT, SDLK_z};
        if (x >= kSpikesX - 28 && x <= kSpikesEnd) return {SDLK_RIGHT, SDLK_z};
        if (x >= kStairsX - 24 && x <= kLedgeEnd) return {SDLK_RIGHT, SDLK_z};
        if (x >= kPitX - 28 && x <= kPitEnd) return {SDLK_RIGHT, SDLK_z};
        if (x >= kBlockX - 28 && x <= kBlockEnd) return {SDLK_RIGHT, SDLK_z};
        // Over the gate post, then straight down onto the save point behind it.
        if (x >= kPostX - 40) {
            const bool onFloor = body.box.y + body.box.h >= kFloor - 1;
            if (onFloor && x < kPostX - 8) return {SDLK_RIGHT, SDLK_z};
            std::set<SDL_Keycode> keys;
            if (x + Lead() < kSaveX + 2) keys.insert(SDLK_RIGHT);
            if (body.vy < 0 && !onFloor) keys.insert(SDLK_z);
            return keys;
        }
        return {SDLK_RIGHT};
    }

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* mole = dynamic_cast<MoleNinja*>(Boss::instance);
        // After the mole's death a press ends the level.
        if (mole == nullptr) return Tap(SDLK_x);
        // While it still hangs high over its cell: down onto the save point behind the post
        // first, then up the step.
        if (mole->dropOffset <= -128) {
            const float bottom = body.box.y + body.box.h;
            const bool onFloor = bottom >= kFloor - 1;
            const float x = body.box.x;
            if (x <= kSaveX + 16 && x + body.box.w >= kSaveX && bottom >= kPostTop) saved = true;
            if (!saved) {
                // Off the post's top, if the jump came down on it, and down into the save point.
                if (std::abs(bottom - kPostTop) < 1 && x < kSaveX + 2) return {SDLK_RIGHT};
                std::set<SDL_Keycode> keys;
                if (x + Lead() < kSaveX + 2) keys.insert(SDLK_RIGHT);
                if (body.vy < 0 && !onFloor) keys.insert(SDLK_z);
                return keys;
            }
            return body.box.x < kArenaLeft ? std::set<SDL_Keycode>{SDLK_RIGHT, SDLK_z} : std::set<SDL_Keycode>{SDLK_RIGHT};
        }
        Watch(*mole);
        if (!barFull) return {};
        if (leap > 0) return Leap();
        const float dog = Centre(body);
        const float centre = Centre(*mole);
        const float gap = std::abs(dog - centre);
        const bool onGround = Grounded(body);
        // The side the mole looks to, and whether the dog stands there.
        const float ahead = mole->heading == 1 ? -1.0f : 1.0f;
        const bool inFront = (dog - centre) * ahead > 0;
        const SDL_Keycode onwards = ahead > 0 ? SDLK_RIGHT : SDLK_LEFT;
        const SDL_Keycode back = ahead > 0 ? SDLK_LEFT : SDLK_RIGHT;
        const int row = mole->animRow;
        const bool moving = std::abs(moleDx) > 0.1f;
        // The dash gains speed from the spin along the floor: the double jump starts a reaction
        // and a rise before its reach can come to the dog, and keeps the dog up while it passes.
        if (row == 9) {
            if (!inFront || !onGround) return {};
            const float lead = ahead > 0 ? body.box.x - (mole->box.x + 24) : mole->box.x - 8 - (body.box.x + body.box.w);
            const float speed = moving ? std::abs(moleDx) / kUnitsPerFrame : 1.0f;
            const float wait = moving ? 0.0f : 1.0f;
            const float arrival = wait - speed + std::sqrt(speed * speed + 2 * std::max(lead, 0.0f));
            if (arrival < kReaction + 3.5f) {
                leap = kLeapFrames;
                once = false;
                return Leap();
            }
            return {};
        }
        // Over a blade at the dog's height, the same way.
        const float eta = BladeEta(body);
        if (eta >= 0 && eta < kReaction + 2.5f && onGround) {
            leap = kLeapFrames;
            // The boomerang is hopped low and short, to be down again for its way back.
            once = mole->animRow == 6 && !taunting;
            return Leap();
        }
        if (!onGround) return {};
        const float end = EndAhead(*mole) + 8;
        switch (row) {
            // The crouch before a leap: each of them ends at the far end, where it comes down low.
            case 1:
                if (std::abs(dog - end) < 40) return {Away(dog, end)};
                return Slash(body, inFront);
            // Up on the way to the far end: away from it, and still, for a dive stops over the dog.
            case 2: return std::abs(dog - end) < 40 ? std::set<SDL_Keycode>{Away(dog, end)} : std::set<SDL_Keycode>{};
            // Still up there: the dive hangs over the dog, then out from under it, to the side
            // with the room, under the mole if need be; on the way down after the aim, the dodge
            // runs on; going on down to the far end, away from it.
            case 3:
                if (aimed) return Dodge(dog, end);
                if (!moving) {
                    if (gap > 30) return {};
                    return {centre > (kArenaLeft + kArenaRight) / 2 ? SDLK_LEFT : SDLK_RIGHT};
                }
                return std::abs(dog - end) < 40 ? std::set<SDL_Keycode>{Away(dog, end)} : std::set<SDL_Keycode>{};
            // The aimed blade comes at where the dog stood: on the move until the mole is down.
            case 7: return Dodge(dog, end);
            case 5:
                // The finisher's prompt over the dog after the dive: the mole slashed while it
                // gloats; once it holds its pose, its slash comes ahead: behind it. Without the
                // prompt it is the boomerang's wind-up.
                if (mole->comboable) {
                    if (mole->animColumn < 4) return Slash(body, inFront);
                    if (inFront) return gap < 48 ? std::set<SDL_Keycode>{onwards} : std::set<SDL_Keycode>{};
                    return Slash(body, false);
                }
                return Shelter(body, *mole);
            // The slash after the gloating, or the boomerang's throw.
            case 6:
                if (taunting) {
                    if (inFront) return gap < 48 ? std::set<SDL_Keycode>{onwards} : std::set<SDL_Keycode>{};
                    return Slash(body, false);
                }
                return Shelter(body, *mole);
            // The dash goes forward and reaches a little behind: off its front far, or behind it
            // at a slash's length.
            case 8:
                if (inFront) return gap < 64 ? std::set<SDL_Keycode>{onwards} : std::set<SDL_Keycode>{};
                return Slash(body, !inFront);
            default:
                // After the finisher or the gloating slash comes a dash the other way: in front
                // now is behind it then.
                if (spinNext) {
                    if (!inFront) return gap < 64 ? std::set<SDL_Keycode>{back} : std::set<SDL_Keycode>{};
                    return Slash(body, true);
                }
                return Slash(body, inFront);
        }
    }

    // What a person keeps in mind of the mole from frame to frame: how far it moved, whether
    // its bar has filled, whether it aimed from this leap, and what its last moves mean next.
    void Watch(const MoleNinja& mole) {
        if (&mole != watched || mole.dropOffset < 0) {
            watched = &mole;
            barFull = false;
            aimed = taunting = spinNext = false;
            dodge = 0;
            moleX = mole.box.x;
        }
        moleDx = mole.box.x - moleX;
        moleX = mole.box.x;
        if (mole.hp >= kBarFull) barFull = true;
        const int row = mole.animRow;
        if (row == 7) aimed = true;
        if (row == 4 || row == 0) aimed = false;
        if (!aimed && row != 3) dodge = 0;
        if (row == 5 && mole.comboable) taunting = true;
        if (row == 0 && taunting) spinNext = true;
        if (row == 8) taunting = spinNext = false;
    }
    // The way the dog runs from the aimed blade, kept while it has room and is clear of the end.
    std::set<SDL_Keycode> Dodge(float dog, float end) {
        if (dodge == 0) dodge = dog < end ? -1 : 1;
        if (dodge < 0 && dog < kArenaLeft + 10) dodge = 1;
        if (dodge > 0 && dog > kArenaRight - 10) dodge = -1;
        if (dodge > 0 && end > dog && end - dog < 40) dodge = -1;
        if (dodge < 0 && end < dog && dog - end < 40) dodge = 1;
        return {dodge < 0 ? SDLK_LEFT : SDLK_RIGHT};
    }
    const MoleNinja* watched = nullptr;
    float moleX = 0;
    float moleDx = 0;
    bool barFull = false;
    bool aimed = false;
    bool taunting = false;
    bool spinNext = false;
    // The boss bar's full length, and the game's time units (100 ms) in a frame.
    static constexpr int kBarFull = 20;
    static constexpr float kUnitsPerFrame = HumanPace::kFrameMs / 100.0f;

    // Each arrow of the finisher pressed once, then the prompt left alone until the press has
    // come through and its strike has played: a later press of the arrow gone would end it.
    std::set<SDL_Keycode> Arrows() {
        if (GenericPlayer::Combo != 5) {
            arrowPressed = -1;
            arrowWait = 0;
            return {};
        }
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        if (arrow < 0 || arrow > 3) return {};
        if (arrowWait > 0) {
            // The press goes on for its second frame, then nothing.
            return arrowWait-- == kArrowWait ? std::set<SDL_Keycode>{kArrows[arrowPressed]} : std::set<SDL_Keycode>{};
        }
        arrowPressed = arrow;
        arrowWait = kArrowWait;
        return {kArrows[arrow]};
    }
    static constexpr int kArrowWait = 12;

    // A person's reaction, in time units.
    static constexpr float kReaction = 2.5f;
    // Jump held to the top of the rise, let go for a frame, and again for the jump in the air.
    std::set<SDL_Keycode> Leap() {
        const int f = kLeapFrames - leap--;
        if (f < 9 || (!once && f > 9 && f < 19)) return {SDLK_z};
        return {};
    }

    static float EndAhead(const MoleNinja& mole) {
        return mole.heading == 1 ? kArenaLeft : kArenaLeft + MoleNinja::kArenaWidth;
    }

    // On the arena's floor or on the step before it.
    static bool Grounded(const Player& body) {
        const float bottom = body.box.y + body.box.h;
        return bottom >= kFloor - 1 || (body.box.x < kArenaLeft && std::abs(bottom - (kFloor - 16)) < 1);
    }
    // The boomerang flies ahead of the mole and back into its hand: behind it, or where there
    // is no room behind, on the step outside the arena, past the blade's turn.
    std::set<SDL_Keycode> Shelter(const Player& body, const MoleNinja& mole) const {
        const bool headsRight = mole.heading == 0;
        float spot = headsRight ? mole.box.x - 20 : mole.box.x + mole.box.w + 20;
        if (spot < kArenaLeft + 6 || spot > kArenaRight - 6) spot = kStepCentre;
        const float dog = Centre(body) + Lead();
        const float now = Centre(body);
        const bool onGround = Grounded(body);
        // Where the spot lies across the mole, far off its front instead, over the blade as it comes.
        const bool across = (now < Centre(mole)) != (spot < Centre(mole));
        if (across) {
            const SDL_Keycode onwards = headsRight ? SDLK_RIGHT : SDLK_LEFT;
            return std::abs(now - Centre(mole)) < 64 ? std::set<SDL_Keycode>{onwards} : std::set<SDL_Keycode>{};
        }
        // Up onto the step from the arena's floor.
        if (spot < kArenaLeft && now > kArenaLeft && now < kArenaLeft + 14 && onGround) return {SDLK_LEFT, SDLK_z};
        if (std::abs(dog - spot) <= 3) return {};
        return {dog < spot ? SDLK_RIGHT : SDLK_LEFT};
    }

    // At a slash's length beside the mole, on its front or its back, facing it, slashing.
    std::set<SDL_Keycode> Slash(const Player& body, bool front) const {
        const auto* mole = static_cast<const MoleNinja*>(Boss::instance);
        const bool right = (mole->heading == 1) != front;
        const float dog = Centre(body) + Lead();
        float spot = right ? mole->box.x + mole->box.w + 12 + body.box.w / 2 : mole->box.x - 12 - body.box.w / 2;
        // Against a wall the spot is the nearest the dog can stand.
        spot = std::clamp(spot, kArenaLeft + body.box.w / 2, kArenaRight - body.box.w / 2);
        const bool dogLeft = dog < Centre(*mole);
        // The other side is reached over the mole, not through it.
        if (dogLeft == right && std::abs(dog - Centre(*mole)) < 24) return {right ? SDLK_RIGHT : SDLK_LEFT, SDLK_z};
        if (dog < spot - 4) return {SDLK_RIGHT};
        if (dog > spot + 4) return {SDLK_LEFT};
        if (body.facing != (dogLeft ? 0 : 1)) return {dogLeft ? SDLK_RIGHT : SDLK_LEFT};
        return Tap(SDLK_x);
    }

    // Away from x, towards the side of the arena with the more room.
    static SDL_Keycode Away(float dog, float x) {
        if (dog < x - 2) return dog - kArenaLeft > 12 ? SDLK_LEFT : SDLK_RIGHT;
        if (dog > x + 2) return kArenaRight - dog > 12 ? SDLK_RIGHT : SDLK_LEFT;
        return x < kArenaLeft + 72 ? SDLK_RIGHT : SDLK_LEFT;
    }
    static constexpr float kNearBlade = 30;
    // The time units a blade flying at the dog's height takes to reach it; -1 for none.
    static float BladeEta(const Player& body) {
        float nearest = -1;
        for (GameObject* object : Objects()) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Projectile>())) continue;
            if (!Level(*object, body, 2)) continue;
            const float vx = static_cast<const Projectile*>(object)->direction.x;
            const bool level = std::abs(static_cast<const Projectile*>(object)->direction.y) < 0.3f;
            float lead = -1;
            if (vx > 0.3f && object->box.x < body.box.x + body.box.w)
                lead = body.box.x - (object->box.x + object->box.w);
            else if (vx < -0.3f && object->box.x + object->box.w > body.box.x)
                lead = object->box.x - (body.box.x + body.box.w);
            else
                continue;
            // Close by a level one comes whatever its speed: the boomerang turning back gathers
            // speed fast.
            lead = level && lead < kNearBlade ? 0.0f : lead / std::max(std::abs(vx), 1.0f);
            if (nearest < 0 || lead < nearest) nearest = lead;
        }
        return nearest;
    }
};

}  // namespace

std::unique_ptr<LevelBot> MakeBurrowBot() { return std::make_unique<BurrowBot>(); }

}  // namespace testkit
