/*
 * Carries out the steps that the bosses share, each called by the concrete boss when its own state
 * asks for it. A fight opens with the health fill, which unlocks the player's input and sets the
 * fight status; after that TakeHit decides what each hit does to the hit points. The finisher's
 * helpers hold and release the pose, and the comboable flag decides whether the prompt is drawn.
 * The callers run the timers and the hover angle.
 */
#include "game/bosses/boss.h"

#include <cmath>

#include "core/camera.h"
#include "game/counterhit.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "sound/sound.h"

Boss* Boss::instance = nullptr;

namespace {
// The bar holds this many points.
constexpr int kFullHealth = 20;
constexpr float kRiseSpeed = 4;
constexpr double kPromptReach = 54;
}  // namespace

// 1337 asks whether the player's finisher may start on the boss.
bool Boss::Is(int type) {
    if (type == typeId || type == Types::Get<Boss>()) return true;
    return type == 1337 && comboable;
}

void Boss::PlayVoice(const char* file, Voice voice) {
    if (voice == Voice::Positional)
        GameLevel::Make3DEffect(this, file);
    else
        Sound::PlayOnce(file, false, 128, GenericPoint3<float>(0, 0, 0), 0);
}

Boss::Hit Boss::TakeHit(int amount, bool immune, Voice voice) {
    // A corpse takes nothing: a late hit must not leave remains twice.
    if (amount == kCounterHit || IsDead()) return Hit::Ignored;
    if (immune) {
        PlayVoice("tolvanu:invulnerability.wav", voice);
        return Hit::Immune;
    }
    // With 5 points left, a hit of 4 leaves 1 and hurts; another leaves -3 and is fatal. IsDead
    // then turns later hits away, so the death is reported once.
    hp -= amount;
    return hp < 1 ? Hit::Fatal : Hit::Hurt;
}

bool Boss::FillHealth(Voice voice) {
    hp += 1;
    PlayVoice("tolvanu:bosshp.wav", voice);
    // Going from 18 to 19 goes on filling; going from 19 to 20 ends the fill.
    if (hp <= kFullHealth - 1) return false;
    hp = kFullHealth;
    if (GameLevel::PlayerInstance != nullptr) GameLevel::PlayerInstance->inputLocked = false;
    status = StatusFight;
    return true;
}

void Boss::SpawnPieces(std::initializer_list<RemainsPiece> pieces, float dy, int row, bool big) {
    for (const RemainsPiece& piece : pieces) {
        levelcatalog::SpawnArgs args;
        args.x = box.x + piece.dx;
        args.y = box.y + dy;
        args.velocity = piece.velocity;
        args.n0 = row;
        args.n1 = piece.column;
        args.flag = big;
        args.exploding = true;
        args.offsetX = piece.offsetX;
        levelcatalog::Spawn("HalfDead", args);
    }
}

bool Boss::FillStep(float& timer, Voice voice) {
    if (timer > 0) return false;
    // The caller counts the timer down; this only tests it and starts the next step.
    timer = kFillStep;
    return FillHealth(voice);
}

bool Boss::RiseTo(float top, float dt) {
    box.y = static_cast<float>(box.y + -static_cast<double>(kRiseSpeed) * dt);
    // Smaller y is higher. With top at 100, a step from 102 to 98 overshoots and is put back to
    // 100.
    if (box.y > top) return false;
    box.y = top;
    return true;
}

void Boss::Bob(float amplitude) {
    // Taking off the last offset first keeps movement from elsewhere. Code that places the box
    // outright must also zero bobOffset, or the base is wrong by that amount.
    bobBaseY = box.y - bobOffset;
    bobOffset = amplitude * std::sin(bobAngle);
    box.y = bobBaseY + bobOffset;
}

void Boss::CarryPose(SheetAnimation& anim, int row, float dt) {
    comboable = false;
    anim.row = row;
    anim.frame = 0;
    anim.frameCount = 0;
    anim.frameTime = anim.clock = 1.1f;
    // Moves by one update's share, so it has to be called on each update of the carry.
    box.y += GenericPlayer::CStatus.carrySpeed * dt;
}

void Boss::ReleasePose(SheetAnimation& anim, int row) {
    anim.row = row;
    anim.frame = 0;
    anim.frameCount = 1;
    anim.loopsDone = 999;
}

void Boss::LoadSheets(const char* body) {
    warningSprite = StateSheet("tolvanu:warning.png");
    bodySprite = StateSheet(body);
}

void Boss::RenderBody(const SheetAnimation& anim, SDL_RendererFlip flip, float lift, float offsetX, float offsetY) {
    if (!bodySprite.IsLoaded()) return;
    bodySprite.SetFlip(flip);
    anim.ClipCell(bodySprite);
    bodySprite.Render(GenericPoint<int>(orvik::ToPixels(box.x - Camera::pos.x - 8 + offsetX),
                                        orvik::ToPixels(box.y - Camera::pos.y - lift + offsetY)),
                      0);
}

void Boss::RenderPrompt() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr || !comboable || !warningSprite.IsLoaded()) return;
    const double dx = (player->box.x + player->box.w / 2.0) - (box.x + box.w / 2.0);
    const double dy = (player->box.y + player->box.h / 2.0) - (box.y + box.h / 2.0);
    // Centres 40 and 36 apart are about 53.8 away and show the prompt; 40 and 37 are about 54.5
    // away and do not.
    if (std::sqrt(dx * dx + dy * dy) > kPromptReach) return;
    warningSprite.Render(orvik::ToPixels(player->box.x - Camera::pos.x),
                         orvik::ToPixels(player->box.y - Camera::pos.y - 16), 0);
}
