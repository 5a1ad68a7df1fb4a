/*
 * Drives a gunner that holds its ground: each behaviour step sets its sideways speed to 0.
 * MyBehavior starts the aim-up from the standing state, Attack moves on to the firing state, and
 * FireStep reads the animation's row and frame to decide when to shoot and when to stand again.
 * The comboable flag ties these to the damage rules: it goes up when the player is near during the
 * aim-up, and comes down when the shots begin or a hit lands outside a finisher. Such a hit also
 * breaks off a volley under way.
 */
#include "game/enemies/heavyranged.h"

#include "game/blocks/quicktimeeventblock.h"
#include "game/counterhit.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "sound/sound.h"

namespace {

// Centre to centre: the finisher's window opens with the player this close.
constexpr double kWindowReach = 44;
constexpr float kShotSpeed = 14;
constexpr float kVolleyCooldown = 25;
constexpr float kHurtSoundCooldown = 8;
constexpr int kShots = 3;

void PlaySound(const char* name) { Sound::PlayOnce(name, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

}  // namespace

HeavyRanged::HeavyRanged() { OBJ_REGISTER(HeavyRanged); }

HeavyRanged::HeavyRanged(float x, float y, int id) : Monster(x, y, id, Heavy) {
    OBJ_REGISTER(HeavyRanged);
    OnMake();
    effectOnAttack = true;
}

// The base constructor leaves the box at y - 16, so the shift of 8 puts its top at y - 8. The
// shift adds to box.y: a second call would lower the creature by 8 more.
void HeavyRanged::OnMake() {
    hp = 5;
    hitSoundCooldown = 0;
    box.y += 8;
    box.w = 32;
    box.h = 22;
    frameWidth = 32;
    frameHeight = 32;
    drawOffsetX = 0;
    drawOffsetY = 9;
    body = StateSheet("tolvanu:robot ranged big.png");
    hitFlash = false;
    state = StateStand;
    solid = false;
}

// Monster::Is(1337) answers true while comboable is set, and Monster::Render shows the warning
// marker by the same flag.
void HeavyRanged::OpenWindow() {
    comboable = true;
    PlaySound("tolvanu:yay4.wav");
}

void HeavyRanged::MyBehavior(float dt, float& vx, float&) {
    hitSoundCooldown -= dt;
    const GenericPlayer* player = GameLevel::PlayerInstance;
    switch (state) {
        case StateStand:
            if (attackCooldown <= 0) {
                state = StatePrepareAttack;
                if (mobType == Heavy && CentreDistance(player->box, box) <= kWindowReach) OpenWindow();
                row = 2;
                frame = 0;
                frameCount = 3;
                frameTime = frameTimer = 1.5f;
                attackCooldown = kVolleyCooldown;
            }
            // The class turns only here, while standing, so the side chosen in the step that
            // starts the aim-up holds for the whole volley; 1 is left.
            facing = box.x > player->box.x ? 1 : 0;
            break;
        case StateFire: FireStep(); break;
        case StateHurt:
            if (frame == 2) {
                row = 0;
                frame = 0;
                frameCount = 0;
                state = StateStand;
            }
            break;
        default: break;
    }
    vx = 0;
}

void HeavyRanged::OnPrepareAttackIdle() {
    const GenericPlayer* player = GameLevel::PlayerInstance;
    // Without the comboable test the sound would start again on every call with the player in
    // reach.
    if (player == nullptr || comboable) return;
    if (CentreDistance(player->box, box) <= kWindowReach) OpenWindow();
}

void HeavyRanged::Attack() {
    attacking = true;
    attackDone = false;
    row = 3;
    frame = 0;
    frameCount = 4;
    frameTime = frameTimer = 2.5f;
    state = StateFire;
    shotCounter = 0;
}

// By frame and row: the aiming row ends (its fourth frame is never shown), the firing
// row shoots on its second frame and counts its loops on its first.
void HeavyRanged::FireStep() {
    if (frame == 3 && row == 3) {
        row = 4;
        frame = 0;
        frameCount = 2;
        frameTime = frameTimer = 0.9f;
        comboable = false;
        // Setting this lets the last block below run in the same call, so shotCounter is 1 before
        // the first shot. The three shots raise it to 2, 3 and 4, and 4 > 3 ends the volley.
        attackDone = true;
    }
    // A frame can last several updates; attackDone keeps it to one shot per loop.
    if (frame == 1 && row == 4 && !attackDone) {
        attackDone = true;
        Fire();
    }
    if (frame == 0 && row == 4 && attackDone) {
        attackDone = false;
        shotCounter += 1;
        if (shotCounter > kShots) {
            row = 0;
            frame = 0;
            frameCount = 0;
            frameTime = frameTimer = 1.5f;
            state = StateStand;
        }
    }
}

void HeavyRanged::Fire() {
    const bool left = facing == 1;
    const GenericPoint<float> velocity(left ? -kShotSpeed : kShotSpeed, 0);
    SpawnInCurrentState(Shuriken(left ? box.x : box.x + 22, box.y + 4, velocity, this, -1, true));
}

// Outside a finisher a hit only hurts its pride; inside one it costs hit points.
void HeavyRanged::OnDamaged(GameObject*, int amount) {
    attacking = false;
    if (GenericPlayer::Combo == 0) {
        if (hitSoundCooldown <= 0) {
            hitSoundCooldown = kHurtSoundCooldown;
            PlaySound("tolvanu:hit2.wav");
        }
        row = 1;
        frame = 0;
        frameCount = 3;
        frameTime = frameTimer = 1.5f;
        state = StateHurt;
        comboable = false;
        return;
    }
    // The counter-hit arrives as an amount but costs no hit points. Monster::NotifyDamage tests
    // for death right after this returns.
    if (amount != kCounterHit) hp -= amount;
}

// A robot finished by the combo flies apart the other way, harder.
void HeavyRanged::OnDie(GameObject*) {
    const bool finished = GenericPlayer::CStatus.target == this;
    const float a = finished ? 5.0f : -1.5f;
    const float b = finished ? -5.0f : 1.5f;
    const float c = finished ? -4.0f : -3.0f;
    // Column 1 normally flies right at 1.5 and up at 3; after a finisher it flies left at 5 and up
    // at 4. Column 2 takes half of column 1's velocity.
    SpawnInCurrentState(HalfDead(box.x, box.y, {b, c}, 0, 1, true, false, 0));
    SpawnInCurrentState(HalfDead(box.x, box.y, {a, c}, 0, 0, true, false, 0));
    SpawnInCurrentState(HalfDead(box.x, box.y, {b * 0.5f, c * 0.5f}, 0, 2, true, false, 0));
    QuickTimeEventBlock::g_event = "wall1";
}

void levelcatalog::ProvideHeavyRanged() {
    ProvideClass("HeavyRanged", [](const SpawnArgs& a) { return HeavyRanged(a.x, a.y, a.mobId); });
}
