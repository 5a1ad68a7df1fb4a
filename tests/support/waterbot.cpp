// The player of the deer's water level.
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "game/bosses/boss.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrdummy.h"
#include "game/bosses/durrwave.h"
#include "game/bosses/thunderdurr.h"
#include "game/enemies/monster.h"
#include "game/enemies/ranged.h"
#include "game/enemies/stillranged.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "support/levelbot.h"

namespace testkit {
namespace {

using Box = GenericRect<float>;

bool Overlap(const Box& a, const Box& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

template <class T>
std::vector<T*> LiveOf(int pool) {
    std::vector<T*> found;
    if (GameLevel::instance == nullptr) return found;
    for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(pool))
        if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>())
            found.push_back(static_cast<T*>(object));
    return found;
}

// A player of the water level that knows its map. Along the causeway it climbs the brick
// step before each gun robot, whose shots fly under it, strikes the standing robot from the
// step's end and drops with a slash on a walking one at the step's foot; it jumps the pit
// of deep water and drops through the hole into the grotto. There it reads the deer's pose
// and place: it stands where the fan's bolts pass it by, strikes from behind the deer when
// the fan comes from the right, jump-slashes the deer charging its slam from beside it, then
// double-jumps the slam's wave from the wall; it strikes the figure that is the deer (the
// decoys are drawn with sparks) unless badly hurt, the stunned deer for the finisher, and
// presses each arrow the finisher shows once. It learns how late its keys act from its
// first steps and leads everything by that much.
class WaterBot : public LevelBot {
public:
    std::set<SDL_Keycode> Keys() override {
        ++frame;
        Learn();
        std::set<SDL_Keycode> keys = Choose();
        // A key held in the last frame is no new press: a tap lets it go for a frame first.
        for (SDL_Keycode key : taps)
            if (last.count(key)) keys.erase(key);
        taps.clear();
        last = keys;
        named.push_back(keys);
        while (named.size() > 12) named.pop_front();
        return keys;
    }

private:
    static constexpr float kPitX = 272;
    static constexpr float kPitEnd = 304;
    static constexpr float kCauseway = 80;
    static constexpr float kGrottoLeft = 816;
    static constexpr float kGrottoRight = 976;
    // The steps before the gun robots: left and right ends and top; the walking robots'
    // are two tiles high.
    struct Step {
        float left, right, top;
    };
    static constexpr Step kSteps[3] = {{128, 176, 48}, {416, 480, 64}, {704, 752, 48}};
    // The posts that pen each walking robot at its step's foot, as high as the step.
    static constexpr Step kPosts[2] = {{224, 240, 48}, {800, 816, 48}};
    // A walking dog moves this far in a frame.
    static constexpr float kStride = 4;
    static constexpr float kFrameUnits = 0.5f;

    std::set<SDL_Keycode> last;
    std::set<SDL_Keycode> taps;
    std::deque<std::set<SDL_Keycode>> named;
    // Frames between naming a key and seeing it act, learnt from the first steps.
    int lag = -1;
    int firstStep = 0;
    float startX = 0;
    // A run of keys in time (a jump with its slashes), and the frame it began.
    enum Move { None, JumpSlash, HighSlash, WaveJump, Climb, Drop };
    Move move = None;
    int moveStart = 0;
    // The finisher's arrow pressed last, and when.
    int pressedArrow = -1;
    int pressedAt = -100;
    // When the dog got to a step's end, to stop waiting there for a robot that wanders off.
    int onStepSince = -1;
    // The step being climbed.
    Step climbing{0, 0, 0};
    // Whether a decoys' round has ended in its ring yet.
    bool ringSeen = false;

    int Lag() const { return lag < 0 ? 5 : lag; }
    float LagUnits() const { return Lag() * kFrameUnits; }

    void Learn() {
        if (lag >= 0) return;
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr) return;
        if (firstStep == 0) {
            firstStep = frame;
            startX = body->box.x;
        } else if (body->box.x != startX) {
            lag = frame - firstStep - 1;
            if (lag < 0) lag = 0;
        }
    }

    std::set<SDL_Keycode> Choose() {
        auto* body = dynamic_cast<Player*>(GameLevel::PlayerInstance);
        if (body == nullptr || body->IsDead()) {
            move = None;
            return {};
        }
        if (GenericPlayer::Combo != 0) return Finisher();
        pressedArrow = -1;
        if (body->box.y + body->box.h > kCauseway + 8 && body->box.x >= kGrottoLeft - 8) return Fight(*body);
        return Walk(*body);
    }

    std::set<SDL_Keycode> Tap(std::set<SDL_Keycode> keys, SDL_Keycode key) {
        keys.insert(key);
        taps.insert(key);
        return keys;
    }
    std::set<SDL_Keycode> Slash() { return frame % 2 == 0 ? std::set<SDL_Keycode>{} : Tap({}, SDLK_x); }

    // Where the keys already named will have put the dog once they act.
    float Ahead(const Player& body, float least = -1e9f, float most = 1e9f) const {
        float x = body.box.x;
        const int n = static_cast<int>(named.size());
        for (int i = std::max(0, n - Lag()); i < n; ++i) {
            if (named[i].count(SDLK_LEFT))
                x -= kStride;
            else if (named[i].count(SDLK_RIGHT))
                x += kStride;
        }
        return std::min(std::max(x, least), most);
    }
    int FacingAhead(const Player& body) const {
        const int n = static_cast<int>(named.size());
        for (int i = n - 1; i >= std::max(0, n - Lag()); --i) {
            if (named[i].count(SDLK_LEFT)) return 1;
            if (named[i].count(SDLK_RIGHT)) return 0;
        }
        return body.facing;
    }

    // Walks to x, arriving there facing that way (0 right, 1 left).
    std::set<SDL_Keycode> GoTo(const Player& body, float target, int facing, float least, float most,
                               float slack = 5) {
        const float x = Ahead(body, least, most);
        if (x > target + slack) return {SDLK_LEFT};
        if (x < target - slack) return {SDLK_RIGHT};
        if (FacingAhead(body) == facing) return {};
        // Turning takes a step: one that ends outside the slack goes the other way first.
        if (facing == 0) return x + 2 * kStride <= target + slack ? std::set<SDL_Keycode>{SDLK_RIGHT} : std::set<SDL_Keycode>{SDLK_LEFT};
        return x - 2 * kStride >= target - slack ? std::set<SDL_Keycode>{SDLK_LEFT} : std::set<SDL_Keycode>{SDLK_RIGHT};
    }
    bool At(const Player& body, float target, int facing, float least, float most, float slack = 5) const {
        const float x = Ahead(body, least, most);
        return std::abs(x - target) <= slack && FacingAhead(body) == facing && body.onGround;
    }

    // The run of keys of a move, frame by frame; None once it is over.
    std::set<SDL_Keycode> Moving(const Player& body) {
        const int s = frame - moveStart;
        switch (move) {
            case JumpSlash:
            case HighSlash: {
                if (s > 8 && body.onGround) break;
                std::set<SDL_Keycode> keys;
                if (s <= 7) keys.insert(SDLK_z);
                // The air slash, and another once the first has ended.
                if (s == (move == HighSlash ? 3 : 1) || s == 11) keys = Tap(keys, SDLK_x);
                return keys;
            }
            case Climb: {
                if (s > 6 && body.onGround) break;
                std::set<SDL_Keycode> keys;
                // Held to the top; on a high step let go and jumped again in the air.
                const bool high = climbing.top < 60;
                if (s <= 3 || (!high && s <= 8) || (high && s >= 5 && s <= 12)) keys.insert(SDLK_z);
                if (Ahead(body) < climbing.left + 6) keys.insert(SDLK_RIGHT);
                return keys;
            }
            case Drop:
                if (s > 6 && body.onGround) break;
                // Off the step's end, and a slash on the way down.
                if (s <= 2) return {SDLK_RIGHT};
                if (s == 5) return Tap({}, SDLK_x);
                return {};
            case WaveJump:
                if (s > 12 && body.onGround) break;
                // A jump held to its top, let go, and the air jump from there.
                if (s <= 7 || (s >= 10 && s <= 17)) return {SDLK_z};
                return {};
            default:
                break;
        }
        move = None;
        return {};
    }
    void Begin(Move kind) {
        move = kind;
        moveStart = frame + 1;
    }

    // ---- The causeway ----

    // The nearest live gun robot ahead of the dog on the causeway, within a view.
    static Monster* Gun(const Player& body) {
        Monster* nearest = nullptr;
        auto consider = [&](Monster* robot) {
            if (robot->box.y + robot->box.h < 60 || robot->box.y > kCauseway + 4) return;
            if (robot->box.x < body.box.x - 12 || robot->box.x > body.box.x + 150) return;
            if (nearest == nullptr || robot->box.x < nearest->box.x) nearest = robot;
        };
        for (Ranged* robot : LiveOf<Ranged>(GameLevel::CreaturePool)) consider(robot);
        for (StillRanged* robot : LiveOf<StillRanged>(GameLevel::CreaturePool)) consider(robot);
        return nearest;
    }
    // A live creature other than a gun robot (the bird) just ahead, at the dog's height.
    static const GameObject* InTheWay(const Player& body, float reach) {
        if (GameLevel::instance == nullptr) return nullptr;
        for (GameObject* object : GameLevel::instance->GetStatePoolManager()->ScanList(GameLevel::CreaturePool)) {
            if (object == nullptr || object->IsDead() || !object->Is(Types::Get<Monster>())) continue;
            if (object->typeId == Types::Get<Ranged>() || object->typeId == Types::Get<StillRanged>()) continue;
            const float ahead = object->box.x - (body.box.x + body.box.w);
            const bool level = object->box.y <= body.box.y + body.box.h && body.box.y <= object->box.y + object->box.h;
            if (ahead > -4 && ahead < reach && level) return object;
        }
        return nullptr;
    }
    // The slash of a dog standing at x, facing right, reaches the robot as it will stand.
    bool Reaches(const Player& body, float x, const Monster& robot, float robotShift) const {
        const Box slash{x + 6, body.box.y - 3, 22, 19};
        Box at = robot.box;
        at.x += robotShift;
        return Overlap(slash, at);
    }
    // How far a walking robot goes while the dog's keys are on their way (its walk is drawn).
    float RobotShift(const Monster& robot) const {
        if (robot.typeId == Types::Get<StillRanged>() || robot.row != 1) return 0;
        return (robot.facing == 1 ? -6.0f : 6.0f) * LagUnits();
    }
    // The step that stands before the robot and that the dog has not yet passed.
    static const Step* StepBefore(const Player& body, const Monster& robot) {
        for (const Step& step : kSteps)
            if (body.box.x < step.right - 2 && robot.box.x >= step.right - 4 && robot.box.x - step.right < 110)
                return &step;
        return nullptr;
    }

    // The causeway's walk, with a jump over the pit of deep water whatever it meets there.
    std::set<SDL_Keycode> Walk(const Player& body) {
        std::set<SDL_Keycode> keys = Causeway(body);
        const float ahead = Ahead(body);
        if (keys.count(SDLK_RIGHT) && ahead >= kPitX - 28 && ahead <= kPitEnd) keys.insert(SDLK_z);
        return keys;
    }

    std::set<SDL_Keycode> Causeway(const Player& body) {
        if (move == Climb || move == Drop) {
            std::set<SDL_Keycode> keys = Moving(body);
            if (move != None) return keys;
        }
        move = None;
        const float x = body.box.x;
        const float ahead = Ahead(body);
        if (const GameObject* other = InTheWay(body, 18 + 16 * LagUnits())) {
            if (body.facing != 0 || other->box.x < x) return {SDLK_RIGHT};
            return Slash();
        }
        if (Monster* robot = Gun(body)) {
            const float shift = RobotShift(*robot);
            const bool faces = robot->facing == 1;
            if (body.onGround && !body.slashing && Reaches(body, ahead, *robot, shift)) return Slash();
            const Step* step = StepBefore(body, *robot);
            if (step != nullptr) {
                const bool onIt = body.onGround && std::abs(body.box.y + body.box.h - step->top) < 0.6f &&
                                  x + body.box.w > step->left;
                if (!onIt) {
                    if (!body.onGround) return {};
                    const float run = step->top < 60 ? 40 : 30;
                    if (ahead >= step->left - run && ahead < step->left) {
                        climbing = *step;
                        Begin(Climb);
                        return Moving(body);
                    }
                    return {SDLK_RIGHT};
                }
                const bool high = step->top < 60;
                const float end = step->right - (high ? 10 : 6);
                if (ahead < end - 2) return {SDLK_RIGHT};
                if (onStepSince < 0) onStepSince = frame;
                // From the high step, down on a robot at its foot with a slash.
                const bool atFoot = robot->box.x + shift - step->right < 14;
                if (high && (atFoot || frame - onStepSince > 160)) {
                    Begin(Drop);
                    return Moving(body);
                }
                if (!high && frame - onStepSince > 160) return {SDLK_RIGHT};
                return {};
            }
            onStepSince = -1;
            // On the causeway before it: a slash as its shot comes, else in to strike.
            if (robot->row == 2 && faces && robot->box.x - (x + 8) < 72) return Slash();
            const float gap = robot->box.x + shift - (ahead + 8);
            if (gap > 10) return {SDLK_RIGHT};
            return {};
        }
        onStepSince = -1;
        // A post ahead is climbed as a high step is.
        for (const Step& post : kPosts)
            if (body.onGround && x + body.box.w <= post.left && ahead >= post.left - 40) {
                climbing = post;
                Begin(Climb);
                return Moving(body);
            }
        return {SDLK_RIGHT};
    }

    // ---- The finisher ----

    // The arrow the finisher's prompt shows, pressed once; again only if it still shows
    // well after the press could have acted.
    std::set<SDL_Keycode> Finisher() {
        move = None;
        if (GenericPlayer::Combo != 5) {
            pressedArrow = -1;
            return {};
        }
        static constexpr SDL_Keycode kArrows[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
        const int arrow = GenericPlayer::CStatus.arrow;
        if (arrow < 0 || arrow > 3) return {};
        if (arrow == pressedArrow && frame - pressedAt <= Lag() + 6) return {};
        if (frame - pressedAt <= Lag() + 1) return {};
        pressedArrow = arrow;
        pressedAt = frame;
        return Tap({}, kArrows[arrow]);
    }

    // ---- The grotto ----

    // Where a standing dog is missed by every bolt of a ring from the deer at (x, y).
    static float RingSpot(float deerX, float deerY, float dog) {
        if (deerY < 150) {
            const float spots[] = {853, 884, 907, 940};
            float best = spots[0];
            for (float spot : spots)
                if (std::abs(spot - dog) < std::abs(best - dog)) best = spot;
            return best;
        }
        return deerX > 900 ? 836 : 958;
    }

    // The first moment at which a wave running at the dog meets it, in units, or a large number.
    static float WaveMeets(const Player& body) {
        float soonest = 1e9f;
        for (DurrWave* wave : LiveOf<DurrWave>(-1)) {
            // The waves leave the slam's point to either side.
            const float centre = wave->box.x + wave->box.w / 2;
            const bool right = centre > 895.5f;
            const float dogLeft = body.box.x;
            const float dogRight = body.box.x + body.box.w;
            float gap = 0;
            if (right && wave->box.x + wave->box.w < dogLeft) gap = dogLeft - (wave->box.x + wave->box.w);
            else if (!right && wave->box.x > dogRight) gap = wave->box.x - dogRight;
            else if (Overlap(wave->box, body.box)) gap = 0;
            else continue;
            float rise = 0;
            if (wave->anim.row == 0) rise = std::max(0.0f, 4.0f - wave->anim.frame - 0.5f);
            soonest = std::min(soonest, rise + gap / 6);
        }
        return soonest;
    }

    std::set<SDL_Keycode> Fight(const Player& body) {
        auto* deer = dynamic_cast<ThunderDurr*>(Boss::instance);
        // After the deer's death a press ends the level.
        if (deer == nullptr || deer->IsDead()) return Slash();
        if (deer->status != Boss::StatusFight) return {};
        constexpr float least = kGrottoLeft;
        constexpr float most = kGrottoRight - 8;
        const float dx = deer->box.x;
        const float dy = deer->box.y;
        const int row = deer->anim.row;

        // A wave on its way: jumped twice from where the dog stands.
        if (move == None && body.onGround) {
            const float meets = WaveMeets(body);
            if (meets < 1e8f && meets <= LagUnits() + 8.5f) {
                Begin(WaveJump);
                return Moving(body);
            }
        }
        if (move != None) {
            std::set<SDL_Keycode> keys = Moving(body);
            if (move != None) return keys;
        }
        if (!LiveOf<DurrWave>(-1).empty() || (row == 12 && dy < 120) || row == 11) {
            // The slam has come down: by the wall, away from the waves' start.
            return GoTo(body, 826, 0, least, most);
        }

        // The ring: where its bolts pass by.
        if (row == 7 || row == 8) {
            ringSeen = true;
            return GoTo(body, RingSpot(dx, dy, Ahead(body, least, most)), body.facing, least, most, 4);
        }

        // The deer on the floor, stunned or falling: beside it, striking.
        if (row == 13 || (row == 12 && dy > 150)) {
            float spot = dx - 18;
            int facing = 0;
            if (spot < least + 2) {
                spot = dx + deer->box.w + 11;
                facing = 1;
            }
            if (At(body, spot, facing, least, most)) return Slash();
            return GoTo(body, spot, facing, least, most);
        }

        // The figures of the decoys: the deer among them, struck.
        const bool decoys = !LiveOf<DurrDummy>(-1).empty() || std::abs(dy - 166) < 6 ||
                            (std::abs(dy - 128) < 6 && std::abs(dx - 888) < 2);
        if (decoys && (row == 5 || row == 6 || row == 0 || row == 1) && deer->teleportDelay <= 0) {
            // Badly hurt, or before it has seen how a round ends, it keeps out of the figures'
            // way and waits the round out where the ring that ends it will miss.
            if (body.hp <= 10 || !ringSeen) return GoTo(body, RingSpot(dx, dy, Ahead(body, least, most)), body.facing, least, most, 4);
            if (dy < 150) {
                // The high anchor: a jump's slash from beside it.
                if (At(body, 868, 0, least, most)) {
                    Begin(HighSlash);
                    return Moving(body);
                }
                return GoTo(body, 868, 0, least, most);
            }
            const bool left = dx < 880;
            const float spot = left ? dx + deer->box.w + 11 : dx - 18;
            const int facing = left ? 1 : 0;
            if (At(body, spot, facing, least, most)) return Slash();
            return GoTo(body, spot, facing, least, most);
        }

        // The slam's charge: jump-slashes from beside it while it gathers.
        if (row == 9 && std::abs(dx - 888) < 4) {
            if (At(body, 868, 0, least, most)) {
                Begin(JumpSlash);
                return Moving(body);
            }
            return GoTo(body, 868, 0, least, most);
        }
        if (row == 10) return GoTo(body, 826, 0, least, most);

        // The fan: from the left, stand in the gap of its bolts; from the right, behind the
        // deer, where no bolt goes, striking.
        if ((row == 5 || row == 0 || row == 3) && dy < 152) {
            if (dx < 880) return GoTo(body, 904, body.facing, least, most, 5);
            const bool behind = Ahead(body, least, most) >= 955;
            if (!behind && row == 3) return GoTo(body, 866, body.facing, least, most, 6);
            if (At(body, 963, 1, least, most, 4)) {
                Begin(JumpSlash);
                return Moving(body);
            }
            return GoTo(body, 963, 1, least, most, 4);
        }

        // Between attacks: the middle, or nearer the right when the deer leaves the left.
        const float wait = dx < 830 && dy < 152 ? 920 : 868;
        return GoTo(body, wait, 0, least, most, 5);
    }
};

}  // namespace

std::unique_ptr<LevelBot> MakeWaterBot() { return std::make_unique<WaterBot>(); }

}  // namespace testkit
