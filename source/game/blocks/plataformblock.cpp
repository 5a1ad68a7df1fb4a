/*
 * Rewrites a 16 by 8 platform's solid flag in each update from the player's position, or from the
 * held down key for variant 0; without a player the flag keeps its last value.
 */
#include "game/blocks/plataformblock.h"

#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"

PlataformBlock::PlataformBlock(int x, int y, int kind) {
    OBJ_REGISTER(PlataformBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 8};
    dead = false;
    variant = kind;
}

// The comparisons are strict: a player exactly on the platform's edge finds it open.
void PlataformBlock::Update(float) {
    const GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr) return;
    if (variant == 0 && GameLevel::g_input.IsKeyDown(ActionDown)) {
        solid = false;
        return;
    }
    // With the platform at y 100, variants from 5 are solid while the player's top is past 108,
    // the others while the player's bottom is less than 100.
    if (variant >= 5)
        solid = player->box.y - box.h > box.y;
    else
        solid = box.y > player->box.y + player->box.h;
}

void levelcatalog::ProvidePlataformBlock() {
    ProvideClass("PlataformBlock",
                 [](const SpawnArgs& a) { return PlataformBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.n0); });
}
