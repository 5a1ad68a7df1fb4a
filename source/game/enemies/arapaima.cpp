/*
 * Runs a fish that leaps from a resting level on a timer. MyBehavior counts down, launches the
 * leap and detects the landing, then passes the vertical speed to Pose, which picks the picture.
 * Pose and OnAnimationEnd share the state and row, and Pose also arms the flag that lets the next
 * landing restart the timer.
 */
#include "game/enemies/arapaima.h"

#include "game/counterhit.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "objects/particlecreator.h"

namespace {

constexpr const char* kSheet = "tolvanu:lava fish.png";
constexpr float kLeapSpeed = 13;
constexpr float kLeapRest = 5;
// Between these vertical speeds the fish turns over.
constexpr float kTurnSpeed = 5;

}  // namespace

Arapaima::Arapaima() { OBJ_REGISTER(Arapaima); }

Arapaima::Arapaima(float x, float y, int id, int delay, int boost) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Arapaima);
    OnMake();
    box.w = 16;
    box.h = 12;
    drawOffsetY = 12;
    hp = 1;
    vy = 0;
    gravity = 2.0f;
    frame = 0;
    row = 0;
    frameCount = 1;
    frameTime = frameTimer = 1.4f;
    facing = 1;
    mirrorLeft = false;
    noClip = true;
    creatureCollision = false;
    hurtsOnContact = true;
    silentHit = false;
    // The resting level is derived from this point, so it must stay fixed while the box moves: a
    // spawn y of 300 rests at 268.
    home = {x, y};
    leapDelay = static_cast<float>(delay);
    leapTimer = leapDelay;
    leapBoost = boost;
    holdTimer = 15.0f;
    leapCounting = true;
    landArmed = true;
    splashPlayed = false;
    body = StateSheet(kSheet);
}

void Arapaima::OnMake() {
    body = StateSheet(kSheet);
    state = StateRising;
    solid = false;
}

// The resting fall keeps its speed (the pose reads it), but the fish ends the frame at
// its resting level, never below it: sunk a frame of fall deeper every frame, a fish
// resting long over its lava would touch it, and burn, as the player came near.
void Arapaima::Update(float dt) {
    Monster::Update(dt);
    if (!IsDead() && box.y > RestingY()) box.y = RestingY();
}

void Arapaima::MyBehavior(float dt, float& vx, float& motionY) {
    vx = 0;
    if (leapCounting) leapTimer -= dt;
    if (row == 1 && frame == 2) {
        // The flag holds the sound to one play while frame 2 lasts and is cleared once that frame
        // is left.
        if (!splashPlayed) GameLevel::Make3DEffect(this, "tolvanu:clappa2.wav");
        splashPlayed = true;
    } else {
        splashPlayed = false;
    }
    const float rest = RestingY();
    if (leapTimer <= 0 && box.y >= rest) {
        // Both are set because Pose reads motionY later in this same call.
        vy = motionY = -(kLeapSpeed + static_cast<float>(leapBoost));
        leapCounting = false;
        leapTimer = kLeapRest + leapDelay;
    }
    if (box.y >= rest) {
        box.y = rest;
        // The launch frame still finds the fish at its resting level. With landArmed already
        // cleared, the timer stays stopped until a turn-over arms it for the real landing.
        if (landArmed) {
            leapCounting = true;
            landArmed = false;
        }
    }
    if (holdTimer > 0) {
        // While this runs, leaps and timers go on but the pose is left alone.
        holdTimer -= dt;
        return;
    }
    Pose(motionY);
}

void Arapaima::Pose(float motionY) {
    if (motionY < -kTurnSpeed) {
        // The picture is reset only on a change of state; doing it on each call would hold the
        // animation at frame 0.
        if (state != StateRising) {
            frame = 0;
            row = 0;
            frameCount = 1;
        }
        state = StateRising;
    } else if (motionY <= kTurnSpeed) {
        if (state != StateTurning) {
            frame = 0;
            row = 1;
            frameCount = 5;
        }
        state = StateTurning;
        landArmed = true;
    } else {
        // A turn-over in progress is not cut short.
        if (state != StateFalling && row != 1) {
            frame = 0;
            row = 2;
            frameCount = 1;
        }
        state = StateFalling;
    }
}

void Arapaima::OnAnimationEnd() {
    // The state may already be falling while the turn-over still plays, so both are accepted here.
    if (state != StateTurning && state != StateFalling) return;
    frame = 0;
    row = 2;
    frameCount = 1;
    frameTime = frameTimer = 1.4f;
    state = StateFalling;
}

void Arapaima::OnDamaged(GameObject*, int amount) {
    if (amount != kCounterHit) hp -= amount;
}

void Arapaima::OnDie(GameObject*) {
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x + 4), orvik::ToPixels(box.y + 4), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
}

void levelcatalog::ProvideArapaima() {
    // The spawn argument n0 is the leap delay and n1 the boost.
    ProvideClass("Arapaima", [](const SpawnArgs& a) { return Arapaima(a.x, a.y, a.mobId, a.n0, a.n1); });
}
