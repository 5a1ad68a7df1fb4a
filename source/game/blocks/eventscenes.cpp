// The scenes written into the event block's frame: the checkpoint, the bike's mount and
// camera pan, the ramp, the jet-pack fly-by and the walls that a named event breaks.
#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/console.h"
#include "core/gamerand.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/missile.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/bikeplayer.h"
#include "game/save/savestate.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"
#include "sound/sound.h"

namespace {

// The current body as the bike, or null when another body has taken over.
BikePlayer* CurrentBike() {
    // The type ids must be equal, so the cast is made only when the body is exactly a BikePlayer.
    GenericPlayer* body = GameLevel::PlayerInstance;
    return body != nullptr && body->typeId == Types::Get<BikePlayer>() ? static_cast<BikePlayer*>(body) : nullptr;
}

// The view's corner, and the real position the update and effect areas follow: without
// it the gate the pan shows would lie outside the update area and never break.
void PlaceView(int x, int y) {
    Camera::pos.x = x;
    Camera::pos.y = y;
    Camera::RealPos.x = static_cast<float>(x);
    Camera::RealPos.y = static_cast<float>(y);
}

void WallBurst(int x, int y) {
    Particle* burst = ParticleCreator::CreateAnimatedSprite(x, y, 0, 0, "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    // A burst that could not be made costs only its picture: the scene that asked for it runs on.
    if (burst != nullptr) burst->layer = 9999;
}

}  // namespace

// Picks a scene by the block's name. The ramp and the save finish in one call and mark the block
// dead. The bike keeps its progress in stateId. The fly-by is started here only from state 0;
// StartFlyBy sets 1, and WallAndFlyBy carries it on from there.
void QuickTimeEventBlock::RunScene(float dt) {
    if (name == "ramp") {
        if (BikePlayer* bike = CurrentBike()) bike->ForceRamp();
        dead = true;
    } else if (name == "save") {
        // Returns before dead is set, so the block stays and a later call can still save.
        if (GameLevel::instance == nullptr) return;
        SaveState::g_saveState.Save(GameLevel::instance, this);
        dead = true;
    } else if (name == "bike") {
        BikeScene(dt);
    } else if (name == "blastbear" && stateId == 0) {
        StartFlyBy();
    }
}

// Runs one step of the state in stateId per call, so a change of state takes effect at the next
// call. While panning, sceneA and sceneB hold the view's corner as floats; BreakWall and FlyBy use
// the same fields for other things, each in its own block.
void QuickTimeEventBlock::BikeScene(float dt) {
    static constexpr int Waiting = 0, Panning = 1, Pausing = 2, Rolling = 3, Done = 4;
    switch (stateId) {
        case Waiting: {
            GenericPlayer* body = GameLevel::PlayerInstance;
            auto* bike = static_cast<BikePlayer*>(SpawnInCurrentState(BikePlayer(box.x, box.y - 12)));
            if (bike == nullptr) {
                // Without a bike the dog goes on on foot, and the block is done.
                LogPlain("[Level] The bike cannot be made: the ride is left out");
                stateId = Done;
                return;
            }
            stateId = Panning;
            // The health is carried over before the old body is shut down, and the bike becomes
            // the current body only after that.
            bike->hp = body->hp;
            body->Shutdown();
            bike->autoRun = true;
            GameLevel::PlayerInstance = bike;
            GameLevel::SetFollowObject(nullptr, false);
            sceneA = static_cast<float>(Camera::pos.x);
            sceneB = static_cast<float>(Camera::pos.y);
            timer.Enable();
            // The pan takes the update area away from this block, which still has the rest of the
            // scene to run.
            forceUpdate = true;
            break;
        }
        case Panning:
            if (!timer.HasFinished()) break;
            PlaceView(orvik::ToPixels(sceneA), orvik::ToPixels(sceneB));
            // The corner was placed before this step, so the pan's first call shows the starting
            // view. The fractions stay in the floats: with dt 0.5 the view gains 3 pixels to the
            // right and 0.25 upwards, and the quarters add up over later calls.
            sceneA += 6 * dt;
            sceneB = std::max(static_cast<float>(BikePanFloorY), sceneB - 0.5f * dt);
            GameLevel::SetFollowObject(nullptr, false);
            // Raised again at each call of the pan. A wall2 block that takes it starts its
            // countdown over, so its bursts wait until the pan stops raising it.
            g_event = "wall2";
            if (Camera::pos.x > BikePanEndX - 1) {
                stateId = Pausing;
                // A step of 6 * dt can overshoot, so the view is set back to the exact end of the
                // pan.
                PlaceView(BikePanEndX, BikePanFloorY);
                timer.SetDuration(10);
                // Panning has already used this timer up; unless it ran again, Pausing would end
                // at its first call.
                timer.Restart();
            }
            break;
        case Pausing: {
            if (!timer.HasFinished()) break;
            BikePlayer* bike = CurrentBike();
            if (bike == nullptr) {
                stateId = Done;
                break;
            }
            bike->autoRun = false;
            bike->rideMode = BikePlayer::ScriptedRoll;
            stateId = Rolling;
            break;
        }
        case Rolling: {
            BikePlayer* bike = CurrentBike();
            if (bike == nullptr) {
                stateId = Done;
                break;
            }
            // The scene leaves the view at the pan's end until the bike has come this far, and
            // only then gives the camera to it.
            if (bike->box.x < BikeHandOverX) break;
            bike->rideMode = 2;
            PlaceView(orvik::ToPixels(bike->box.x), orvik::ToPixels(bike->box.y));
            stateId = Done;
            GameLevel::SetFollowObject(bike, false);
            break;
        }
        default: break;
    }
}

// Sets up what FlyBy counts with: storeInt is the picture, sceneA the time left for it, sceneC the
// time to the next missile and sceneB the x the flight is measured from.
void QuickTimeEventBlock::StartFlyBy() {
    GameLevel::PlayerInstance->hideBody = true;
    sprite = StateSheet("tolvanu:blastbear/blastbear.png");
    sprite.SetClip(0, 288, 32, 32);
    stateId = 1;
    box.y -= 74;
    storeInt = 0;
    sceneA = 1;
    sceneC = 1;
    sceneB = box.x;
}

// Clearing g_event uses the event up, so one raise starts one wall. The events are tested before
// the state, so the wall's first step runs in the same call. sceneA is the wait before the first
// burst and storeInt the number of bursts.
void QuickTimeEventBlock::WallAndFlyBy(float dt) {
    if (name == "wall2" && g_event == "wall2") {
        g_event.clear();
        stateId = 1;
        sceneA = 1;
        storeInt = 4;
    }
    if (name == "wall1" && g_event == "wall1") {
        g_event.clear();
        stateId = 1;
        sceneA = 3;
        storeInt = 3;
    }
    if ((name == "wall1" || name == "wall2") && stateId == 1)
        BreakWall(dt);
    else if (name == "blastbear" && stateId == 1)
        FlyBy(dt);
}

// One burst each time sceneA runs out, 3 time units apart; the last one also opens the wall. With
// dt 1, wall2 (wait 1, 4 bursts) bursts 1, 4, 7 and 10 units after the event and opens at 10;
// wall1 (wait 3, 3 bursts) bursts at 3, 6 and 9.
void QuickTimeEventBlock::BreakWall(float dt) {
    const bool first = name == "wall1";
    if (sceneA <= 0) {
        sceneA = 3;
        // Drawn in two statements so that their order is fixed: the first number places the burst
        // in y, the second in x.
        const int r1 = orvik::GameRand();
        const int r2 = orvik::GameRand();
        if (first)
            WallBurst(orvik::ToPixels(box.x - 2 + static_cast<float>(r2 % 3)),
                      orvik::ToPixels(box.y + static_cast<float>(r1 % 24)));
        else
            WallBurst(orvik::ToPixels(box.x + static_cast<float>(r2 % 9)),
                      orvik::ToPixels(box.y + static_cast<float>(r1 % 24)));
        GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
        storeInt -= 1;
    }
    sceneA -= dt;
    if (storeInt > 0) return;
    storeInt = 0;
    // State 2 matches no branch in WallAndFlyBy, so the wall stays open unless its event is raised
    // again.
    stateId = 2;
    if (!first) Sound::PlayOnce("tolvanu:echo2.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    WallBurst(orvik::ToPixels(box.x + 2), orvik::ToPixels(box.y - 2));
    WallBurst(orvik::ToPixels(box.x + 2), orvik::ToPixels(box.y + 12));
    WallBurst(orvik::ToPixels(box.x + 2), orvik::ToPixels(box.y + 24));
    solid = false;
    sprite.SetClip(16, 0, 16, 32);
}

void QuickTimeEventBlock::FlyBy(float dt) {
    if (sceneA <= 0) {
        sprite.SetClip(storeInt * 32, 288, 32, 32);
        sceneA = 1;
        // The picture alternates between 0 and 1.
        storeInt = storeInt + 1 <= 1 ? storeInt + 1 : 0;
    }
    sceneA -= dt;

    // The offset is 0.8 of the way travelled since StartFlyBy: 100 pixels give 80.
    const int o = orvik::ToPixels(std::round(0.8 * static_cast<double>(box.x - sceneB)));
    ExtraX = o;
    // Comes down, flies level, then climbs away: o = 0 gives -32, 32 to 128 give 0, and 160 gives
    // -32 again. The flight ends at o = 256, after about 320 pixels.
    ExtraY = o <= 32 ? o - 32 : (o <= 128 ? 0 : 128 - o);
    if (o > 255) dead = true;

    // sceneC spaces the launches 2 time units apart. sceneFlag also bars a launch in the very next
    // update, even if a long dt has used up both units.
    if (sceneC <= 0 && !sceneFlag && o > 31) {
        sceneFlag = true;
        sceneC = 2;
        // Homing at the current body: turn rate 13, speed 23, launched at 45 degrees,
        // 5 straight, 30 homing; a full pool skips it.
        SpawnInCurrentState(Missile(orvik::ToPixels(box.x + 0.6f * static_cast<float>(o)), orvik::ToPixels(box.y - 16),
                                    this, GameLevel::PlayerInstance, {13, 23}, 0.785375f, 5.0f, 30.0f, false));
    } else {
        sceneFlag = false;
    }
    sceneC -= dt;
    // Moved last, so the offset above comes from the previous update's place. The block keeps 64
    // pixels left of the body, so the flight advances only as the player does.
    box.x = GameLevel::PlayerInstance->box.x - 64;
}
