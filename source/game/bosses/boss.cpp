#include "game/bosses/boss.h"

Boss* Boss::instance = nullptr;

// 1337 asks whether the player's finisher may start on the boss.
bool Boss::Is(int type) {
    if (type == 1337) return comboable;
    return type == typeId || type == Types::Get<Boss>();
}
