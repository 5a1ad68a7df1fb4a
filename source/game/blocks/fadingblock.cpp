#include "game/blocks/fadingblock.h"

#include "core/app.h"
#include "game/blocks/blocksheet.h"
#include "game/blocks/deathblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "objects/collision.h"

namespace {

// Rows of the sheet (row 0 is not used), two time units a frame.
constexpr int kIdleRow = 1;
constexpr int kIdleFrames = 3;
constexpr int kWarningRow = 2;
constexpr int kWarningFrames = 4;
constexpr int kVanishingRow = 3;
constexpr int kVanishingFrames = 2;
constexpr float kFrameTime = 2.0f;

}  // namespace

FadingBlock::FadingBlock(int x, int y, float t) {
    OBJ_REGISTER(FadingBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    solid = true;
    dead = false;
    timer = t;
    sprite = StateSheet("tolvanu:switchblock.png", 1, kFrameTime);
    sprite.SetGrid(16, 16);
    PlayRow(sprite, kIdleRow, kIdleFrames, kFrameTime);
}

void FadingBlock::Update(float dt) {
    sprite.Update(dt);
    switch (phase) {
        case PhaseIdle:
            solid = true;
            if (!sprite.IsAnimationOver()) break;
            phase = PhaseWarning;
            PlayRow(sprite, kWarningRow, kWarningFrames, kFrameTime);
            // A first warning of no length is skipped at once.
            if (timer <= 0) {
                phase = PhaseVanishing;
                PlayRow(sprite, kVanishingRow, kVanishingFrames, kFrameTime);
            }
            break;
        case PhaseWarning:
            timer -= dt;
            if (timer <= 0) {
                phase = PhaseVanishing;
                PlayRow(sprite, kVanishingRow, kVanishingFrames, kFrameTime);
            }
            break;
        case PhaseVanishing:
            if (!sprite.IsAnimationOver()) break;
            phase = PhaseAbsent;
            timer = kPhaseTime;
            break;
        case PhaseAbsent:
            solid = false;
            timer -= dt;
            if (timer > 0) return;
            PlayRow(sprite, kIdleRow, kIdleFrames, kFrameTime);
            // The value it comes back with is the next warning's length.
            timer = kPhaseTime;
            solid = true;
            phase = PhaseIdle;
            break;
        default: break;
    }
    if (solid) PushCreaturesOut();
}

void FadingBlock::PushCreaturesOut() {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    // A push moves boxes only and calls nobody, so the list may be walked as it is.
    for (GameObject* other : pools->ScanList(GameLevel::CreaturePool)) {
        if (other == nullptr || other == this || !Collision::Overlaps(other->box, box) || other->IsDead()) continue;
        // Lava and spikes stay where the map put them: a block over a lava pit touches its
        // lava, and a shove would lift the lava onto the floor beside the pit.
        if (other->Is(Types::Get<DeathBlock>())) continue;
        Collision::SoftWarpAway(other, this);
    }
}

void FadingBlock::Render() {
    if (!solid) return;
    sprite.Render(BlockScreenX(box.x), BlockScreenY(box.y), 0);
}

void levelcatalog::ProvideFadingBlock() {
    ProvideClass("FadingBlock",
                 [](const SpawnArgs& a) { return FadingBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.time); });
}
