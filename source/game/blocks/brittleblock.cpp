/*
 * Runs the crumbling block on one stage counter: a contact sets it to 1, Update counts it on, and
 * Render uses it to pick the sheet column.
 */
#include "game/blocks/brittleblock.h"

#include "game/blocks/blocksheet.h"
#include "game/level/levelclass.h"
#include "sound/sound.h"

BrittleBlock::BrittleBlock(int x, int y) {
    OBJ_REGISTER(BrittleBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    solid = true;
    dead = false;
    stageTimer = 1.0f;
    sprite = StateSheet("tolvanu:brittle.png");
}

// Only a contact from above arms it; the stage timer still holds its first 1.0.
void BrittleBlock::NotifyCollision(GameObject* other) {
    // y grows downwards, so the other's bottom edge must be at or above this top: with box.y =
    // 100, a bottom of 100 arms the block and 101 does not.
    if (stage != StageIntact || other == nullptr || other->box.y + other->box.h > box.y) return;
    stage = 1;
    Sound::PlayOnce("tolvanu:brittle.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
}

void BrittleBlock::Update(float dt) {
    if (stage == StageIntact) return;
    stageTimer -= dt;
    if (stageTimer <= 0) {
        stage += 1;
        stageTimer = 1.0f;
    }
    // Armed at stage 1, it opens after three steps of the timer and is dead at stage 9, after
    // eight.
    if (stage == StageOpen)
        solid = false;
    else if (stage > StageLast)
        dead = true;
}

void BrittleBlock::Render() {
    sprite.SetClip(stage * 16, 0, 16, 16);
    sprite.Render(BlockScreenX(box.x), BlockScreenY(box.y + static_cast<float>(orvik::ToPixels(box.h) - 16)), 0);
}

void levelcatalog::ProvideBrittleBlock() {
    ProvideClass("BrittleBlock",
                 [](const SpawnArgs& a) { return BrittleBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y)); });
}
