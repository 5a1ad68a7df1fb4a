#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "game/bosses/boss.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfang.h"
#include "game/enemies/succinator.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

// Replays a list of namings, one a frame, to a person's pace.
class Replay : public LevelBot {
public:
    explicit Replay(const std::vector<std::set<SDL_Keycode>>& namings) : namings(namings) {}
    std::set<SDL_Keycode> Keys() override {
        const size_t at = static_cast<size_t>(frame++);
        return at < namings.size() ? namings[at] : std::set<SDL_Keycode>{};
    }

private:
    const std::vector<std::set<SDL_Keycode>>& namings;
};

// A player of the wolf's level that knows its map: it reads the dog and the wolf in every
// frame and holds the keys a person would. The walk: over the ice spikes onto a step, into
// the pit before the cliff, along the cave and up the shaft by its rung and hatch. In the
// arena it reads the wolf's pose and plays it as a person learns to: it keeps behind the
// wolf, or in front only where no slash can come, jumps over it when caught in front,
// keeps to the corner under the wall the wolf clings to and runs from its dive, strikes
// whenever it stands beside it on the floor, and steps out of the way of every blade it
// sees coming. All its keys act a reaction time late, so it plans from where its last
// keys will have taken the dog.
class WolfBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        std::set<SDL_Keycode> keys = Choose();
        named.push_back(keys);
        if (named.size() > kRemembered) named.pop_front();
        return keys;
    }

private:
    static constexpr float kSpikesX = 64;
    static constexpr float kStepEnd = 128;
    static constexpr float kShaftX = 528;
    static constexpr float kFloor = 160;
    // The arena's walls, their faces, and where the dog can stand between them.
    static constexpr float kLeftWall = 528;
    static constexpr float kRightWall = 672;
    static constexpr float kDogW = 8;
    static constexpr float kDogH = 16;
    // A frame of the play is half a time unit; a walking dog covers 4 pixels in it.
    static constexpr float kDt = 0.5f;
    static constexpr float kWalk = 8;
    static constexpr int kLate = HumanPace::kReactionMs / HumanPace::kFrameMs;
    static constexpr size_t kRemembered = 16;

    std::set<SDL_Keycode> Choose() {
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) {
            Forget();
            return {};
        }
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

    // A new life: nothing seen of the last fight holds.
    void Forget() {
        blades.clear();
        plan.clear();
        lastSlash = afterDive = afterRest = false;
        wallDrop = false;
        toWall = 0;
        fleeTo = -1;
        lastRow = -1;
    }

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

    // ---- what the dog's keys already under way will do ----

    // The keys down in each of the next frames, from what was named in the last ones.
    std::vector<std::set<SDL_Keycode>> Coming(const std::set<SDL_Keycode>& now, int frames) const {
        std::vector<std::set<SDL_Keycode>> namings(named.begin(), named.end());
        const size_t past = namings.size();
        namings.push_back(now);
        for (int i = 1; i < frames; ++i) namings.push_back(now);
        HumanPace pace(std::make_unique<Replay>(namings));
        std::vector<std::set<SDL_Keycode>> down;
        for (size_t i = 0; i < namings.size() + kLate; ++i) {
            std::set<SDL_Keycode> keys = pace.Keys();
            // The frame just named acts in this many frames.
            if (i + 1 > past) down.push_back(keys);
        }
        down.resize(static_cast<size_t>(frames));
        return down;
    }

    struct Dog {
        float x = 0;
        float y = 0;
        float vy = 0;
        bool ground = true;
    };

    // The dog carried along by these keys, a frame at a time, at each frame's end.
    std::vector<Dog> Carry(Dog dog, const std::vector<std::set<SDL_Keycode>>& keys, bool rooted) const {
        std::vector<Dog> path;
        bool jumpWas = !dog.ground;
        int jumps = dog.ground ? 0 : 1;
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& k = keys[i];
            const bool jump = k.count(SDLK_z) != 0;
            const bool still = rooted && i < 4;
            float dx = 0;
            if (!still && k.count(SDLK_LEFT)) dx = -kWalk;
            else if (!still && k.count(SDLK_RIGHT)) dx = kWalk;
            if (jump && dog.ground && !still) {
                dog.vy = -15;
                dog.ground = false;
                jumps = 1;
            } else if (jump && !jumpWas && !dog.ground && jumps == 1) {
                dog.vy = -15;
                jumps = 2;
            } else if (!jump && dog.vy < -4) {
                dog.vy = -4;
            }
            jumpWas = jump;
            if (!dog.ground) dog.vy = std::min(15.0f, dog.vy + 3 * kDt);
            dog.x = std::clamp(dog.x + dx * kDt, kLeftWall, kRightWall - kDogW);
            if (!dog.ground) {
                dog.y += dog.vy * kDt;
                if (dog.y + kDogH >= kFloor) {
                    dog.y = kFloor - kDogH;
                    dog.vy = 0;
                    dog.ground = true;
                }
            }
            path.push_back(dog);
        }
        return path;
    }

    // ---- the blades in flight ----

    struct Blade {
        float x = 0, y = 0;
        float vx = 0, vy = 0;
        float turn = 0;
        float speedUp = 0;
        int seen = 0;
        int at = 0;
    };

    void WatchBlades() {
        if (GameLevel::instance == nullptr) return;
        std::map<const GameObject*, Blade> now;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Chakramwolf>()) continue;
            Blade blade;
            blade.x = object->box.x;
            blade.y = object->box.y;
            blade.at = frame;
            auto before = blades.find(object);
            if (before != blades.end() && before->second.at == frame - 1) {
                const Blade& last = before->second;
                blade.vx = (blade.x - last.x) / kDt;
                blade.vy = (blade.y - last.y) / kDt;
                blade.seen = last.seen + 1;
                if (last.seen >= 1) {
                    const float a0 = std::atan2(last.vy, last.vx);
                    const float a1 = std::atan2(blade.vy, blade.vx);
                    float d = a1 - a0;
                    while (d > 3.14159f) d -= 6.28318f;
                    while (d < -3.14159f) d += 6.28318f;
                    blade.turn = d / kDt;
                    blade.speedUp = (std::hypot(blade.vx, blade.vy) - std::hypot(last.vx, last.vy)) / kDt;
                }
            }
            now[object] = blade;
        }
        blades = std::move(now);
    }

    // The first frame ahead in which a blade meets the dog on this path, or -1.
    int BladeHit(const std::vector<Dog>& path) const {
        int first = -1;
        for (const auto& [object, b] : blades) {
            if (b.seen < 1) {
                // Only just thrown: where it sits now is all a person knows.
                for (size_t i = 0; i < std::min<size_t>(path.size(), 3); ++i)
                    if (Meets(path[i], b.x, b.y, 6)) first = first < 0 ? int(i) : std::min(first, int(i));
                continue;
            }
            float x = b.x, y = b.y;
            float angle = std::atan2(b.vy, b.vx);
            float speed = std::hypot(b.vx, b.vy);
            const float turn = std::clamp(b.turn, -0.5f, 0.5f);
            const float speedUp = std::clamp(b.speedUp, 0.0f, 4.0f);
            for (size_t i = 0; i < path.size(); ++i) {
                angle += turn * kDt;
                speed += speedUp * kDt;
                x += std::cos(angle) * speed * kDt;
                y += std::sin(angle) * speed * kDt;
                if (Meets(path[i], x, y, 2 + 0.25f * float(i))) {
                    first = first < 0 ? int(i) : std::min(first, int(i));
                    break;
                }
            }
        }
        return first;
    }

    static bool Meets(const Dog& dog, float bx, float by, float margin) {
        return bx + 4 + margin > dog.x && bx - margin < dog.x + kDogW && by + 4 + margin > dog.y &&
               by - margin < dog.y + kDogH;
    }

    // ---- the fight ----

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* wolf = dynamic_cast<Wolfang*>(Boss::instance);
        // After the wolf's death a press ends the level.
        if (wolf == nullptr) return Tap(SDLK_x);
        if (wolf->status != Boss::StatusFight) return {};
        if (GenericPlayer::Combo != 0) return Finish(body);
        arrowSince = -1;
        WatchBlades();
        dogX = body.box.x;
        Read(*wolf);
        Dog dog{body.box.x, body.box.y, 0, body.onGround};
        if (!body.onGround) dog.vy = (body.box.y - lastDogY) / kDt;
        lastDogY = body.box.y;
        const bool rooted = body.slashing && body.onGround;
        std::set<SDL_Keycode> wanted = Plan(body, *wolf, dog, rooted);
        std::set<SDL_Keycode> keys = Dodge(dog, rooted, wanted);
        return keys;
    }

    // The finisher's prompt: each arrow shown is held until the next one shows.
    std::set<SDL_Keycode> Finish(const Player& body) {
        plan.clear();
        if (GenericPlayer::Combo != 5) return {};
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        if (arrow < 0 || arrow > 3) return {};
        // A new arrow, or the dog's strike at the last one: the key goes up and down again.
        if (arrow != shownArrow || arrowSince < 0 || body.row != dogRow) {
            shownArrow = arrow;
            arrowSince = frame;
            dogRow = body.row;
        }
        // A key still down from before must come up first.
        if (frame - arrowSince < 2) return {};
        return {kArrows[arrow]};
    }

    // What the wolf's pose tells of what comes.
    void Read(const Wolfang& wolf) {
        const int row = wolf.anim.row;
        const bool floor = OnFloor(wolf);
        if (row == 4 || row == 5) lastSlash = true;
        if (row == 10) afterDive = true;
        if (row == 12 || row == 13 || row == 14) afterRest = true;
        if (row == 2 && lastRow != 2 && !wallDrop) {
            // A leap: whatever it was, the rests it followed are over.
            lastSlash = false;
            afterDive = false;
            afterRest = false;
            toWall = 0;
        }
        if (row == 2 && !floor && !wallDrop) {
            const float moved = wolf.box.x - lastWolfX;
            // A leap backwards goes to the wall behind it.
            if (moved * WolfFacing(wolf) < -0.5f && lastRow == 2 && toWall == 0) toWall = WolfFacing(wolf) > 0 ? -1 : 1;
            // Hanging still high over the arena: the blades' rest follows the fall.
            const bool high = wolf.box.y + wolf.box.h < kFloor - 60;
            if (high && std::abs(moved) < 0.1f && toWall == 0) afterRest = true;
        }
        if (row == 6) toWall = 0;
        if (row == 11) wallDrop = true;
        if (floor) wallDrop = false;
        if ((row == 8 || row == 9) && fleeTo < 0) {
            // Run from the wall it dives from, or, from the far corner, under the dive.
            const bool fromLeft = wolf.box.x + wolf.box.w / 2 < (kLeftWall + kRightWall) / 2;
            const float far = fromLeft ? kRightWall - kDogW : kLeftWall;
            const float own = fromLeft ? kLeftWall : kRightWall - kDogW;
            fleeTo = std::abs(dogX - far) < 40 ? own : far;
        }
        if (row != 8 && row != 9) fleeTo = -1;
        lastRow = row;
        wolfVx = (wolf.box.x - lastWolfX) / kDt;
        wolfVy = (wolf.box.y - lastWolfY) / kDt;
        lastWolfX = wolf.box.x;
        lastWolfY = wolf.box.y;
    }

    static bool OnFloor(const Wolfang& wolf) { return wolf.box.y + wolf.box.h >= kFloor - 1; }

    static float WolfFacing(const Wolfang& wolf) { return wolf.facing == 0 ? 1.0f : -1.0f; }

    // The keys the fight's plan names in this frame, before any blade is dodged.
    std::set<SDL_Keycode> Plan(const Player& body, const Wolfang& wolf, const Dog& dog, bool rooted) {
        if (!plan.empty()) {
            std::set<SDL_Keycode> keys = plan.front();
            plan.pop_front();
            // Over the wolf: the run stops once the dog is past it.
            if (overDir != 0) {
                const float back = overDir > 0 ? wolf.box.x + wolf.box.w + 2 : wolf.box.x - 2 - kDogW;
                const float ahead = Ahead(dog, rooted);
                if ((overDir > 0 && ahead >= back) || (overDir < 0 && ahead <= back)) {
                    keys.erase(SDLK_LEFT);
                    keys.erase(SDLK_RIGHT);
                }
            }
            if (plan.empty()) overDir = 0;
            return keys;
        }
        const int row = wolf.anim.row;
        const bool floor = OnFloor(wolf);
        const float wolfMid = wolf.box.x + wolf.box.w / 2;
        const float dogMid = dog.x + kDogW / 2;
        const float face = WolfFacing(wolf);
        const bool behind = (dogMid - wolfMid) * face < 0;
        const bool high = wolf.box.y + wolf.box.h < kFloor - 40;

        // On the wall: under it for the throw and the cling; away from it for the dive.
        const bool nearLeft = wolfMid < (kLeftWall + kRightWall) / 2;
        const bool clinging = row == 6 || row == 7 || row == 11;
        if (!floor && high && clinging) return GoTo(dog, rooted, Corner(nearLeft));
        // Clinging low, where a slash that ended at the wall leaves it: beside it, striking.
        if (clinging) return Strike(body, wolf, dog, rooted);
        if (fleeTo >= 0) return GoTo(dog, rooted, fleeTo, 0);
        // The drop from the wall ends at the end below it: the corner stays behind it, if
        // the dog is there; it never runs in under the drop.
        if (!floor && row == 2 && wallDrop && std::abs(dog.x - Corner(nearLeft)) < 10)
            return GoTo(dog, rooted, Corner(nearLeft));
        if (!floor && row == 2 && toWall != 0) return GoTo(dog, rooted, Corner(toWall < 0));

        if (!floor) {
            const float ahead = Ahead(dog, rooted);
            // A leap across the arena comes down ahead of it: the dog goes in under it while
            // it is high, to where it came from.
            if (row == 2 && std::abs(wolfVx) > 1) {
                const float rear = wolfVx > 0 ? wolf.box.x - 4 - kDogW : wolf.box.x + wolf.box.w + 4;
                if (wolfVx > 0 ? ahead > rear : ahead < rear) return {wolfVx > 0 ? SDLK_LEFT : SDLK_RIGHT};
                return {};
            }
            // Out from under where it comes down soon.
            for (float t = 0; t <= 4; t += 1) {
                const float wx = wolf.box.x + wolfVx * (2.5f + t);
                const float low = wolf.box.y + wolf.box.h + std::max(wolfVy, 0.0f) * (2.5f + t);
                if (low < kFloor - 18) continue;
                if (ahead + kDogW > wx - 4 && ahead < wx + wolf.box.w + 4)
                    return {ahead + kDogW / 2 < wx + wolf.box.w / 2 ? SDLK_LEFT : SDLK_RIGHT};
            }
            if (row == 4 || row == 5) return Slashing(body, wolf, dog, rooted, behind);
            return Hold();
        }
        if (row == 4 || row == 5) return Slashing(body, wolf, dog, rooted, behind);
        // After the dive, the rest and the finisher the wolf only jumps back; after a slash
        // attack another never comes at once: then its front is as safe as its back.
        const bool frontSafe = afterDive || afterRest || lastSlash || row == 10 || row >= 12;
        if (behind || frontSafe) return Strike(body, wolf, dog, rooted);
        // In front of a wolf that may hop at the dog: off to the far corner ahead of it, out
        // of reach of its first hop and strike, and over it once it has landed that hop.
        if (row == 1) return Keep(wolf, dog, rooted);
        return GoTo(dog, rooted, Corner(face < 0));
    }

    // The corner under the wall on this side.
    static float Corner(bool left) { return left ? kLeftWall + 1 : kRightWall - kDogW - 1; }

    // Where the dog will be once the keys under way have acted.
    float Ahead(const Dog& dog, bool rooted) const {
        const auto path = Carry(dog, Coming({}, kLate), rooted);
        return path.empty() ? dog.x : path.back().x;
    }

    std::set<SDL_Keycode> Hold() const { return {}; }

    std::set<SDL_Keycode> GoTo(const Dog& dog, bool rooted, float target, float slack = 3) const {
        const float ahead = Ahead(dog, rooted);
        if (ahead < target - slack) return {SDLK_RIGHT};
        if (ahead > target + slack) return {SDLK_LEFT};
        return {};
    }

    // Beside the wolf on the dog's side, facing it, slashing: near enough for the slash to
    // reach, far enough that the first frames of a leap, forwards or back, miss the dog.
    std::set<SDL_Keycode> Strike(const Player& body, const Wolfang& wolf, const Dog& dog, bool rooted) {
        const float dogMid = dog.x + kDogW / 2;
        const float wolfMid = wolf.box.x + wolf.box.w / 2;
        const bool fromLeft = dogMid < wolfMid;
        const bool front = (fromLeft ? -1.0f : 1.0f) == WolfFacing(wolf);
        // A leap widens the box to 21 to the right before it rises.
        const float right = wolf.box.x + std::max(wolf.box.w, 21.0f);
        const float ahead = Ahead(dog, rooted);
        const float gap = fromLeft ? wolf.box.x - (ahead + kDogW) : ahead - right;
        const float least = front ? 7.0f : 3.0f;
        const float reach = fromLeft ? 18.0f : 17.0f - (right - wolf.box.x - wolf.box.w);
        const SDL_Keycode toward = fromLeft ? SDLK_RIGHT : SDLK_LEFT;
        const SDL_Keycode away = fromLeft ? SDLK_LEFT : SDLK_RIGHT;
        const bool facingIt = (body.facing == 0) == fromLeft;
        if (gap < least) {
            // Against a wall there is no farther to go.
            if (!fromLeft && ahead >= kRightWall - kDogW - 0.5f) return facingIt ? Slash(body) : std::set<SDL_Keycode>{};
            if (fromLeft && ahead <= kLeftWall + 0.5f) return facingIt ? Slash(body) : std::set<SDL_Keycode>{};
            return {away};
        }
        if (gap <= reach) {
            if (facingIt) return Slash(body);
            // A fresh press moves the dog a least hold's worth: 8 pixels.
            return {gap - 8 >= least ? toward : away};
        }
        return {toward};
    }

    // One press a slash; the next once the last is done and the dog can slash again.
    std::set<SDL_Keycode> Slash(const Player& body) {
        if (body.slashing || frame - slashAt < 9) return {};
        slashAt = frame;
        return {SDLK_x};
    }

    // In the slash attack: behind it, close in and strike; in front, over it.
    std::set<SDL_Keycode> Slashing(const Player& body, const Wolfang& wolf, const Dog& dog, bool rooted,
                                   bool behind) {
        if (behind) {
            if (!OnFloor(wolf)) {
                // Follow at a distance from its back while it hops.
                const float face = WolfFacing(wolf);
                const float spot = face > 0 ? wolf.box.x - 14 - kDogW : wolf.box.x + wolf.box.w + 14;
                return GoTo(dog, rooted, spot);
            }
            return Strike(body, wolf, dog, rooted);
        }
        if (!OnFloor(wolf)) return Hold();
        return Over(wolf, dog, rooted);
    }

    // Out of reach of the wolf's front while it winds up.
    std::set<SDL_Keycode> Keep(const Wolfang& wolf, const Dog& dog, bool rooted) const {
        const float dogMid = dog.x + kDogW / 2;
        const float wolfMid = wolf.box.x + wolf.box.w / 2;
        const float ahead = Ahead(dog, rooted);
        const float gap = dogMid < wolfMid ? wolf.box.x - (ahead + kDogW) : ahead - (wolf.box.x + 21);
        if (gap < 8) return {dogMid < wolfMid ? SDLK_LEFT : SDLK_RIGHT};
        return {};
    }

    // A double jump over the wolf to its back.
    std::set<SDL_Keycode> Over(const Wolfang& wolf, const Dog& dog, bool rooted) {
        if (rooted || !dog.ground) return {};
        const float dogMid = dog.x + kDogW / 2;
        const float wolfMid = wolf.box.x + wolf.box.w / 2;
        const int dir = dogMid < wolfMid ? 1 : -1;
        const float gap = dir > 0 ? wolf.box.x - (dog.x + kDogW) : dog.x - (wolf.box.x + wolf.box.w);
        // Too close to leave the floor without touching it: a step back first.
        if (gap < 10) return {dir > 0 ? SDLK_LEFT : SDLK_RIGHT};
        const SDL_Keycode toward = dir > 0 ? SDLK_RIGHT : SDLK_LEFT;
        plan.clear();
        for (int i = 0; i < 9; ++i) plan.push_back({SDLK_z, toward});
        plan.push_back({toward});
        for (int i = 0; i < 14; ++i) plan.push_back({SDLK_z, toward});
        for (int i = 0; i < 10; ++i) plan.push_back({toward});
        overDir = dir;
        return {SDLK_z, toward};
    }

    // The plan, unless a blade it sees coming meets the dog on it: then the first way
    // that meets none, the plan's own direction first.
    std::set<SDL_Keycode> Dodge(const Dog& dog, bool rooted, const std::set<SDL_Keycode>& wanted) {
        if (blades.empty()) return wanted;
        constexpr int kAhead = 14;
        auto hitOf = [&](const std::set<SDL_Keycode>& keys) {
            const auto path = Carry(dog, Coming(keys, kAhead), rooted);
            return BladeHit(path);
        };
        const int planned = hitOf(wanted);
        if (planned < 0) return wanted;
        // What is under way cannot be helped.
        if (planned < kLate) return wanted;
        const std::vector<std::set<SDL_Keycode>> ways = {
            {}, {SDLK_LEFT}, {SDLK_RIGHT}, {SDLK_z}, {SDLK_z, SDLK_LEFT}, {SDLK_z, SDLK_RIGHT}};
        std::set<SDL_Keycode> best = wanted;
        int latest = planned;
        for (const auto& way : ways) {
            const int hit = hitOf(way);
            if (hit < 0) {
                plan.clear();
                overDir = 0;
                return way;
            }
            if (hit > latest) {
                latest = hit;
                best = way;
            }
        }
        plan.clear();
        overDir = 0;
        return best;
    }

    std::deque<std::set<SDL_Keycode>> named;
    std::map<const GameObject*, Blade> blades;
    std::deque<std::set<SDL_Keycode>> plan;
    int overDir = 0;
    // The wall a backward leap is going to: -1 the left, 1 the right.
    int toWall = 0;
    // Where the dog runs from a dive, once its pause shows; -1 otherwise.
    float fleeTo = -1;
    float dogX = 0;
    bool lastSlash = false;
    bool afterDive = false;
    bool afterRest = false;
    bool wallDrop = false;
    int lastRow = -1;
    float lastWolfX = 0;
    float lastWolfY = 0;
    float wolfVx = 0;
    float wolfVy = 0;
    float lastDogY = 0;
    int slashAt = -100;
    int shownArrow = -1;
    int dogRow = -1;
    int arrowSince = -1;
};

}  // namespace

std::unique_ptr<LevelBot> MakeWolfBot() { return std::make_unique<WolfBot>(); }

}  // namespace testkit
