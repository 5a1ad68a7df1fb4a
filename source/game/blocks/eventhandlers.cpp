// The built-in handlers of the event block besides "lua": the parked robot suit the dog
// climbs into, and the wall of lava that chases it once touched.
#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/console.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelclass.h"
#include "game/player/dogrobot.h"
#include "game/player/player.h"
#include "graphics/renderhelp.h"

namespace {

// Steps of the suit scene, kept in stateId and run in this order; a change of body or a failed
// build goes back to Parked.
enum RobotState { Parked = 0, Entering = 1, Pulled = 2, Sinking = 3, Closing = 4 };

// The current body as the dog on foot, or null when it is another body.
Player* CurrentDog() {
    // The exact type is compared before the cast, so a body of another type gives null.
    GenericPlayer* body = GameLevel::PlayerInstance;
    return body != nullptr && body->typeId == Types::Get<Player>() ? static_cast<Player*>(body) : nullptr;
}

// Called at each update of the pull and the sinking. The row's 6 frames are columns 0 to 5, so a
// column that has reached 6 is put back to the last one and the pose holds.
void HoldPulledPose(Player& dog) {
    dog.row = 22;
    dog.frameCount = 6;
    if (dog.column == 6) dog.column = 5;
}

}  // namespace

// The update branch tests for a player, but RobotOverlap reads PlayerInstance at once: an overlap
// must be sent only while a body exists.
void QuickTimeEventBlock::PerformEnterRobot(float dt, Event event, GameObject*) {
    if (event == Register)
        ParkRobot();
    else if (event == PlayerOverlap)
        RobotOverlap();
    else if (event == UpdateEvent && GameLevel::PlayerInstance != nullptr)
        RobotUpdate(dt);
}

void QuickTimeEventBlock::ParkRobot() {
    sprite = StateSheet("tolvanu:tolvanu_robot.png");
    sprite.SetClip(0, 0, 32, 32);
    perspective = -999;
    box.w = box.h = 16;
    gravity = true;
    // The picture is 32 wide over a box of 16, so half the difference, 8, centres it.
    ExtraX = -8;
    ExtraY = -15;
}

// The scene starts only from side 1 with sceneFlag set. Any other contact sets storeInt, which
// bars further tries until RobotUpdate clears it.
void QuickTimeEventBlock::RobotOverlap() {
    const int side = ContactSide(box, GameLevel::PlayerInstance->box);
    if (storeInt == 0 && stateId == Parked) {
        if (side == 1 && sceneFlag) {
            if (Player* dog = CurrentDog()) {
                stateId = Entering;
                dog->inputLocked = true;
                perspective = 999;
            }
        } else {
            storeInt = 1;
        }
    }
    sceneFlag = false;
}

void QuickTimeEventBlock::RobotUpdate(float dt) {
    GenericPlayer* body = GameLevel::PlayerInstance;
    if (stateId == Parked) {
        // A negative side makes the block ready again. A side other than 1 lifts the bar but
        // leaves sceneFlag alone, so moving round to side 1 without first leaving does not start
        // the scene.
        const int side = ContactSide(box, body->box);
        if (side < 0) {
            sceneFlag = true;
            storeInt = 0;
        } else if (side != 1) {
            storeInt = 0;
        }
        return;
    }
    Player* dog = CurrentDog();
    if (dog == nullptr) {
        // Another body took over while the suit was opening: the suit parks again.
        stateId = Parked;
        storeInt = 1;
        perspective = -999;
        return;
    }
    switch (stateId) {
        case Entering:
            dog->row = 22;
            dog->column = 0;
            dog->frameCount = 6;
            stateId = Pulled;
            // sceneA is the time left for the pull, and sceneB the dog's x offset from the block,
            // which the pull brings towards 0.
            sceneA = 15;
            sceneB = dog->box.x - box.x;
            break;
        case Pulled: {
            const int dy = orvik::ToPixels(dog->box.y - box.y);
            const bool inside = dy >= -15 && dy <= 15;
            // Negative is upwards: the dog is kept rising until it is out of the 15 pixel band.
            if (inside) dog->vy = -4;
            dog->facing = 0;
            HoldPulledPose(*dog);
            const int offset = orvik::ToPixels(sceneB);
            if (offset < -1 || offset > 1) {
                // Slower while the dog is within the band and not carried. The step goes against
                // the sign of sceneB: 10 at rate 5 with dt = 0.5 becomes 7.5.
                const float rate = inside && !carried ? 2.0f : 5.0f;
                sceneB += sceneB > 0 ? -rate * dt : rate * dt;
                dog->box.x = box.x + sceneB;
                carried = false;
            }
            sceneA -= dt;
            const int lined = orvik::ToPixels(sceneB);
            // The dog must be lined up within a pixel and out of the band; the time limit moves
            // the scene on when it cannot get there.
            if ((lined >= -1 && lined <= 1 && !inside) || sceneA <= 0) stateId = Sinking;
            break;
        }
        case Sinking:
            HoldPulledPose(*dog);
            // Truncated to whole pixels, so a difference of less than 1 either way counts as
            // level.
            if (orvik::ToPixels(dog->box.y - box.y) == 0) {
                sprite.SetGrid(32, 32);
                sprite.SetFrameCount(4);
                sprite.SetFrame(0, 1);
                sprite.SetFrameTime(1.0f);
                stateId = Closing;
                dog->hideBody = true;
            }
            break;
        case Closing:
            sprite.Update(dt);
            if (sprite.IsAnimationOver()) BuildSuit();
            break;
        default: break;
    }
}

void QuickTimeEventBlock::BuildSuit() {
    Player* dog = CurrentDog();
    // Made before the dog or the block is changed, so that a failed spawn can still let the dog
    // out.
    auto* suit = static_cast<DogRobot*>(SpawnInCurrentState(DogRobot(box.x + 1, box.y - 8)));
    if (suit == nullptr) {
        // No suit can be had: the dog comes out again and the block waits to be tried anew.
        LogPlain("[Level] The robot suit cannot be made: the dog is let out");
        dog->inputLocked = false;
        dog->hideBody = false;
        stateId = Parked;
        storeInt = 1;
        perspective = -999;
        sprite.SetClip(0, 0, 32, 32);
        return;
    }
    dead = true;
    // Health is copied before the dog is shut down, and only then does the suit become the
    // player's body and the camera's target.
    suit->hp = dog->hp;
    dog->Shutdown();
    GameLevel::PlayerInstance = suit;
    Camera::speed = 0;
    GameLevel::SetFollowObject(suit, true);
}

// stateId 0 is the waiting trigger strip and 1 the moving wall. The first overlap turns the strip
// into the wall; later ones hurt the player.
void QuickTimeEventBlock::LavaFollow(float dt, Event event, GameObject*) {
    switch (event) {
        case Register:
            forceUpdate = forceRender = true;
            box.w = 128;
            break;
        case PlayerOverlap:
            if (stateId == 0) {
                sprite = StateSheet("tolvanu:lavawall.png");
                sprite.SetGrid(16, 32);
                sprite.SetFrameCount(8);
                sprite.SetFrame(0, 0);
                sprite.SetFrameTime(1.0f);
                ExtraX = 256;
                showCb = false;
                // With the shift of 376 below, the wall's right edge starts 120 pixels left of the
                // strip's old left edge: 376 - 256.
                box.w = 256;
                box.h = 128;
                stateId = 1;
                // The wall rises behind and above its trigger strip.
                box.x -= 376;
                box.y -= 64;
            } else {
                GameLevel::PlayerInstance->NotifyDamage(nullptr, 129);
            }
            break;
        case UpdateEvent:
            if (stateId == 1) {
                box.x += 6 * dt;
                // It stops at the level's right end rather than crawl on off the map for ever.
                const GameLevel* level = GameLevel::instance;
                // A map 100 cells wide is 1600 pixels, so the 256 wide wall stops at x = 1344.
                if (level != nullptr && level->map != nullptr && level->map->size.x > 0)
                    box.x = std::min(box.x, static_cast<float>(level->map->size.x * 16) - box.w);
            }
            sprite.Update(dt);
            break;
        case RenderEvent: {
            if (stateId == 0) break;
            const GenericRect<int>& view = Camera::pos;
            // The fill goes through the level's palette at each draw, so it follows a palette
            // change; the result is unpacked lowest byte first.
            const unsigned int colour = GameLevel::c_rep.Get(RenderHelp::FormatRGBA(121, 202, 40, 255));
            RenderHelp::DrawSquareColorA(orvik::ToPixels(box.x) - view.x, orvik::ToPixels(box.y) - view.y,
                                         orvik::ToPixels(box.w), orvik::ToPixels(box.h), colour & 0xff,
                                         (colour >> 8) & 0xff, (colour >> 16) & 0xff, 255, false);
            if (!sprite.IsLoaded()) break;
            // The extra offsets are script properties of any size.
            const double left = orvik::ToPixels(box.x - static_cast<float>(view.x));
            const double top = orvik::ToPixels(box.y - static_cast<float>(view.y));
            // Added as double, where a large offset cannot overflow as an int sum could.
            const int sx = orvik::ToPixels(left + ExtraX);
            const int sy = orvik::ToPixels(top + ExtraY);
            // Three copies, each 32 high, reach from 32 to 128 down, the wall's full height, when
            // ExtraY is 0.
            for (int down = 32; down <= 96; down += 32) sprite.Render(sx, sy + down, 0);
            break;
        }
        default: break;
    }
}
