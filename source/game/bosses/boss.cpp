#include "game/bosses/boss.h"

#include "game/counterhit.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/player/genericplayer.h"
#include "sound/sound.h"

Boss* Boss::instance = nullptr;

namespace {
// The bar holds this many points.
constexpr int kFullHealth = 20;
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
    hp -= amount;
    return hp < 1 ? Hit::Fatal : Hit::Hurt;
}

bool Boss::FillHealth(Voice voice) {
    hp += 1;
    PlayVoice("tolvanu:bosshp.wav", voice);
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
