// The deer's frame loop: the wait, the rise and the health fill, the teleport between
// attacks, its three attacks, the stun, the combo hold, damage and drawing.
#include "game/bosses/thunderdurr.h"

#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "core/gamerand.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrdummy.h"
#include "game/bosses/durrwave.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "sound/sound.h"

namespace {

// Measured between the top-left corners of the two boxes, not their centres.
constexpr float kWakeReach = 96;

// The teleports and the bolts come from the global cache at 127.
void PlayGlobal(const char* file) { Sound::PlayOnce(file, true, 127, GenericPoint3<float>(0, 0, 0), 0); }
void PlayOwn(const char* file) { Sound::PlayOnce(file, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

// Without pools nothing counts as solid, so the loops in PushOutOfBlocks stop at once.
bool Solid(const GenericRect<float>& box, GameObject* self) {
    PoolManager* pools = app::StatePools();
    return pools != nullptr && Collision::CheckCollision(box, self, *pools, GameLevel::CollisionPool, true);
}

}  // namespace

ThunderDurr::ThunderDurr() {
    OBJ_REGISTER(ThunderDurr);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

// homePoint is the box's starting corner, and the arena's places are all offsets from it. A cell
// at (200, 100) gives homePoint (184, 148), a hover height of 116 and a far end at x 56.
ThunderDurr::ThunderDurr(float x, float y) : homePoint{x - 16, y + 48}, attackChooser(3), anchorChooser(3) {
    OBJ_REGISTER(ThunderDurr);
    box = {x - 16, y + 48, 15, 28};
    solid = false;
    hp = 1;
    status = StatusWaiting;
    facing = 1;
    contactDamage = 2;
    anim.frameWidth = 32;
    anim.frameHeight = 48;
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.8f;
    anim.looping = true;
    LoadSheets("tolvanu:aqua/thundeer.png");
    bulletSheet = StateSheet(DurrBullet::kSheet);
    waveSheet = StateSheet(DurrWave::kSheet);
    dummySheet = StateSheet(DurrDummy::kSheet);
}

// The type test must come before the cast, since the owner is any GameObject; the member pointer
// then picks which of the sheets is returned.
Sprite* ThunderDurr::SheetOf(GameObject* owner, Sprite* (ThunderDurr::*kind)()) {
    if (owner == nullptr || !owner->Is(Types::Get<ThunderDurr>())) return nullptr;
    // A deer without the picture draws nothing, and its shots need not look for it again.
    return (static_cast<ThunderDurr*>(owner)->*kind)();
}

// The clock is reloaded from the current frameTime, so a caller with a new frame time sets it
// before calling this.
void ThunderDurr::Restart(int row, int frames) {
    anim.row = row;
    anim.frameCount = frames;
    anim.Restart();
}

void ThunderDurr::Update(float dt) {
    if (GameLevel::PlayerInstance == nullptr) return;
    // While the delay runs, nothing else does: timers, animation and attack steps stand still. The
    // update that ends it also returns, so the appearing row starts one update later.
    if (teleportDelay > 0) {
        teleportDelay -= dt;
        if (teleportDelay <= 0) PlayGlobal("tolvanu:teleport in.wav");
        return;
    }
    // Runs in every state and on below zero, so each step that waits on it sets it first.
    stateTimer -= dt;
    if (bobbing) bobAngle += 0.5f * dt;
    anim.Step(dt);
    // Speeds last one update: a step that wants motion sets them again each time.
    velocityX = velocityY = 0;
    if (!ComboHold(dt)) return;
    if (actionState == Waiting) {
        Wait();
    } else if (actionState == Rising) {
        Rise(dt);
    } else if (actionState == FillingHealth) {
        Fill();
    }
    if (status == StatusFight) {
        if (actionState == TeleportingOut) {
            if (anim.row == 4 && anim.ended) ChooseAttack();
        } else if (actionState == Attacking) {
            switch (attackKind) {
                case Sweep: SweepStep(); break;
                case Slam: SlamStep(); break;
                case Decoys: DecoysStep(); break;
                default: StunStep(dt); break;
            }
        }
    }
    box.x += velocityX * dt;
    box.y += velocityY * dt;
    if (bobbing) Bob(3);
    hitTimer -= dt;
}

// Only a finisher on the deer holds it; past step 5 the fight goes on after the combo.
bool ThunderDurr::ComboHold(float dt) {
    // During the hold the rest of the update is skipped, the hitTimer countdown included.
    if (GenericPlayer::Combo == 0 || GenericPlayer::CStatus.target != this) return true;
    if (GenericPlayer::CStatus.carrySpeed != 0) CarryPose(anim, 14, dt);
    if (GenericPlayer::Combo > 5) {
        ReleasePose(anim, 12);
        // Render hides the body while hitTimer is above 0, and the hold does not count it down, so
        // it is cleared here.
        hitTimer = 0;
        // This kind has no case of its own in Update: it goes to StunStep, passes over the fall
        // and waits only for the loop count.
        attackKind = AfterCombo;
        actionState = Attacking;
        stateTimer = 5.0f;
    }
    return false;
}

void ThunderDurr::Wait() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    const double dx = static_cast<double>(player->box.x) - box.x;
    const double dy = static_cast<double>(player->box.y) - box.y;
    // The player's top must be less than 16 below the deer's. An offset of (60, -70) is about 92
    // away and wakes it; (60, -80) is 100 away and does not.
    if (!(player->box.y < box.y + 16) || static_cast<float>(std::sqrt(dx * dx + dy * dy)) > kWakeReach) return;
    player->inputLocked = true;
    status = StatusIntro;
    actionState = Rising;
    stateTimer = kFillStep;
    anim.looping = false;
    anim.frameTime = 2.8f;
    Restart(0, 1);
}

void ThunderDurr::Rise(float dt) {
    // 32 above homePoint is the hover height that the sweep and the return home use too; the
    // bobbing starts only once it is reached.
    if (!RiseTo(homePoint.y - 32, dt)) return;
    actionState = FillingHealth;
    anim.looping = true;
    anim.frameTime = 1.8f;
    Restart(0, 1);
    bobbing = true;
}

// The timer ran on through the rise, so the first point comes at once.
void ThunderDurr::Fill() {
    if (!FillStep(stateTimer)) return;
    bobbing = true;
    ReadySet();
}

void ThunderDurr::ReadySet() {
    // Holds through the whole teleport-out, until ChooseAttack clears it. Twelve frames of 0.8
    // make that at least 9.6.
    invulnerable = true;
    PlayGlobal("tolvanu:teleport out.wav");
    anim.frame = 0;
    anim.row = 4;
    anim.frameCount = 12;
    anim.frameTime = anim.clock = 0.8f;
    anim.looping = false;
    // Undoes the slam's 7; the bobbing set below likewise undoes the slam's and the stun's stop.
    contactDamage = 2;
    bobbing = true;
    actionState = TeleportingOut;
}

// From hx looking left or hx - 128 looking right: the sweep crosses to the other end,
// the slam lands at hx - 56 looking as before, the decoys take their anchors.
void ThunderDurr::ChooseAttack() {
    // The decoys and the stun leave the deer away from both arena ends. The crossing below moves
    // it by a fixed 128, so it must first stand at an end again, with the facing that belongs
    // there.
    if (returnHome) {
        returnHome = false;
        box.x = homePoint.x;
        facing = 1;
        box.y = homePoint.y - 32;
    }
    invulnerable = false;
    const int pick = attackChooser.Generate();
    attackKind = pick == 0 ? Decoys : pick == 1 ? Slam : Sweep;
    actionState = Attacking;
    if (attackKind == Decoys) {
        SetUpDecoys();
        return;
    }
    // With homePoint.x 184, a deer at 184 looking left goes to 56 and looks right; the next
    // crossing brings it back.
    box.x += facing == 1 ? -kArenaWidth : kArenaWidth;
    facing = facing == 1 ? 0 : 1;
    PlayGlobal("tolvanu:teleport in.wav");
    if (attackKind == Sweep) {
        Restart(5, 9);
        return;
    }
    anim.looping = true;
    Restart(9, 10);
    bobbing = false;
    // Both sides meet in the middle: 56 + 72 and 184 - 56 are both 128. The facing is turned back
    // so that SlamStep can tell which end the deer came from.
    box.x += facing == 1 ? -56.0f : 72.0f;
    facing = facing == 1 ? 0 : 1;
}

void ThunderDurr::Fire(float angle) {
    const int x = orvik::ToPixels(facing == 0 ? box.x + 7 : box.x + 8);
    SpawnInCurrentState(DurrBullet(x, orvik::ToPixels(box.y), angle, this));
}

void ThunderDurr::SweepStep() {
    // The row is the step of the attack: 5 appears, 0 waits, 3 fires.
    if (anim.row == 5) {
        if (!anim.ended) return;
        Restart(0, 1);
        stateTimer = 5.0f;
    } else if (anim.row == 0) {
        if (stateTimer > 0) return;
        anim.frameTime = 0.4f;
        anim.looping = true;
        Restart(3, 5);
        // An upward fan fires 0, 22, 44, 66, 88 and a downward one the same in reverse; looking
        // left, 180 minus the angle mirrors it.
        const int r = orvik::GameRand() % 100;
        sweepUp = r <= 50;
        sweepAngle = r > 50 ? 88 : 0;
    } else if (anim.row == 3) {
        // Frame 2 lasts several updates, so frameChanged keeps it to one bolt per loop. The fifth
        // loop's end makes loopsDone 5 and closes the attack after five bolts.
        if (anim.frame == 2 && anim.frameChanged) {
            Fire(static_cast<float>(facing == 0 ? sweepAngle : 180 - sweepAngle));
            PlayGlobal("tolvanu:bullet.wav");
            sweepAngle += sweepUp ? 22 : -22;
        } else if (anim.ended && anim.loopsDone > 4) {
            ReadySet();
        }
    }
}

void ThunderDurr::SlamStep() {
    const float hx = homePoint.x;
    const float hy = homePoint.y;
    // Rows run 9, 10, 11, 12, 5: appear, hang for 10, strike the floor, stay away for 18, and
    // reappear at an end. Row 5 is the last step here but the first in SweepStep.
    switch (anim.row) {
        case 9:
            if (!anim.ended) return;
            anim.looping = false;
            Restart(10, 2);
            stateTimer = 10.0f;
            contactDamage = 7;
            break;
        case 10:
            if (stateTimer > 0) return;
            anim.looping = false;
            Restart(11, 5);
            // Drops from the hover height to the floor in a single update, with no fall between.
            box.y = hy;
            PlayOwn("tolvanu:explosovisky.wav");
            break;
        case 11:
            if (anim.frame == 3 && anim.frameChanged) {
                // With box.x 128 and width 15 the centre is 135.5, so the waves start at 141 and
                // 129.
                const double centre = box.x + box.w / 2.0;
                const int feet = orvik::ToPixels(box.y + box.h);
                SpawnInCurrentState(DurrWave(static_cast<int>(centre + 6), feet, 0, this));
                SpawnInCurrentState(DurrWave(static_cast<int>(centre - 6), feet, 1, this));
            }
            if (anim.ended) {
                stateTimer = 18.0f;
                Restart(12, 5);
                box.y = hy - 132;
            }
            break;
        case 12:
            if (stateTimer > 0) return;
            // Back to the end it left, since the facing was kept through the slam.
            box.x = facing == 1 ? hx : hx - kArenaWidth;
            box.y = hy - 32;
            Restart(5, 9);
            break;
        case 5:
            if (anim.ended) ReadySet();
            break;
        default: break;
    }
}

void ThunderDurr::SetUpDecoys() {
    const float hx = homePoint.x;
    const float hy = homePoint.y;
    box.x = hx;
    box.y = hy - 32;
    // For homePoint (184, 148) the anchors are (184, 138), (72, 138) and (128, 100). The deer
    // looks left only at the first.
    const GenericPoint<float> corners[3] = {{hx, hy - 10}, {hx - 112, hy - 10}, {hx - 56, hy - 48}};
    for (int i = 0; i < 3; ++i) anchors[i] = {corners[i].x, corners[i].y, box.w, box.h};
    anchorIndex = anchorChooser.Generate();
    box = anchors[anchorIndex];
    facing = anchorIndex == 0 ? 1 : 0;
    anim.frameTime = 0.8f;
    Restart(anchorIndex == 2 ? 6 : 5, 9);
    for (int i = 0; i < 3; ++i) {
        if (i == anchorIndex) {
            // The deer fills its own slot so that figures and anchors share an index; KillDecoys
            // has to skip it.
            figures[i] = this;
            continue;
        }
        figures[i] =
            SpawnInCurrentState(DurrDummy(orvik::ToPixels(anchors[i].x), orvik::ToPixels(anchors[i].y), i, this));
    }
    bobAngle = 0;
    // Gives 0, 2 or 4 by anchor; until it has run out Render draws nothing.
    teleportDelay = 2.0f * static_cast<float>(anchorIndex);
}

void ThunderDurr::KillDecoys() {
    for (GameObject* figure : figures)
        if (figure != nullptr && figure != this) figure->Kill();
}

void ThunderDurr::DecoysStep() {
    const bool top = anchorIndex == 2;
    if (anim.row == 5 || anim.row == 6) {
        if (!anim.ended) return;
        stateTimer = 28.0f;
        Restart(top ? 1 : 0, 1);
    } else if (anim.row == 0 || anim.row == 1) {
        // One dead decoy is enough to cut the wait short and bring on the ring.
        for (GameObject* figure : figures)
            if (figure != nullptr && figure->IsDead()) stateTimer = 0;
        if (stateTimer <= 0) {
            stateTimer = 9.0f;
            Restart(top ? 8 : 7, 1);
            KillDecoys();
            invulnerable = true;
        }
        // Tested after the timeout on purpose of order: a hit seen in the same update replaces the
        // ring's row with the stun.
        if (hitTimer > 0) Stun();
    } else if (anim.row == 7 || anim.row == 8) {
        // One frame marks the wind-up of 9; the same row restarted with eight frames is the blast.
        if (anim.frameCount == 1) {
            if (stateTimer <= 0) Restart(anim.row, 8);
            return;
        }
        if (anim.frame == 3 && anim.frameChanged) {
            // Angles run from 0 to 330 in steps of 22.
            for (int i = 0; i < 16; ++i) Fire(static_cast<float>(22 * i));
            PlayGlobal("tolvanu:bullet blast2.wav");
        }
        if (anim.ended) {
            ReadySet();
            // ChooseAttack uses this up once the teleport-out has ended.
            returnHome = true;
        }
    }
}

// A stunned deer can be hurt: a hit just as the wait ran out must not leave it immune.
void ThunderDurr::Stun() {
    attackKind = Stunned;
    stateTimer = 0.5f;
    Restart(12, 1);
    bobbing = false;
    invulnerable = false;
    PushOutOfBlocks();
    KillDecoys();
}

void ThunderDurr::PushOutOfBlocks() {
    // Each loop can stop because the box is free or because 48 steps are used up, so the box is
    // tested again after it.
    const float start = box.y;
    for (int step = 0; step < kMostPush && Solid(box, this); ++step) box.y += 1;
    if (!Solid(box, this)) return;
    box.y = start;
    for (int step = 0; step < kMostPush && Solid(box, this); ++step) box.y -= 1;
    if (Solid(box, this)) box.y = start;
}

void ThunderDurr::StunStep(float dt) {
    if (attackKind == Stunned && anim.row == 12) {
        // Set anew each update because Update zeroes it. The collision step cuts it to 0 on a
        // floor, which is how landing is noticed; what remains is applied at the end of Update.
        velocityY = 6;
        if (PoolManager* pools = app::StatePools())
            Collision::AdjustCollisionIndependent(velocityX, velocityY, dt, this, *pools, GameLevel::CollisionPool,
                                                  0.5f, true);
        if (stateTimer > 0 || velocityY != 0) return;
        anim.frameTime = 3.8f;
        anim.looping = true;
        Restart(13, 2);
        // Must follow Restart, which would overwrite it. The first frame lasts 4.8 instead of 3.8,
        // so four loops of two frames keep the deer open to the finisher for at least 31.4.
        anim.clock = 4.8f;
        comboable = true;
        PlayOwn("tolvanu:yay4.wav");
        return;
    }
    if (anim.loopsDone < 4) return;
    comboable = false;
    ReadySet();
    returnHome = true;
}

void ThunderDurr::NotifyDamage(GameObject*, int amount) {
    const Hit hit = TakeHit(amount, invulnerable, Voice::Positional);
    // Does two jobs: it blanks the body in Render and tells DecoysStep that the real deer was
    // struck.
    if (hit == Hit::Hurt || hit == Hit::Fatal) hitTimer = 1.0f;
    if (hit == Hit::Fatal) SpawnRemains();
}

// Three pieces of the big remains sheet's deer row; the last bursts far off to the left.
void ThunderDurr::SpawnRemains() {
    SpawnPieces({{-4, {3, -2}, 2, 16}, {-4, {-0.5f, -2}, 1, 0}, {-4, {-3, -2}, 0, -190}}, -2, 6);
}

void ThunderDurr::Render() {
    if (teleportDelay > 0) return;
    // The sheet's deer looks right, so facing 1 mirrors it.
    if (hitTimer <= 0) RenderBody(anim, facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, 16);
    RenderPrompt();
}

void levelcatalog::ProvideThunderDurr() {
    ProvideClass("ThunderDurr", [](const SpawnArgs& a) { return ThunderDurr(a.x, a.y); });
}
