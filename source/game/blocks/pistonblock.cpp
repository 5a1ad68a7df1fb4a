/*
 * Animates a block by changing nothing but the height of its box. An update first records, once,
 * the blocks it already overlaps, then waits out the start delay, then runs one phase and last
 * pushes the player out of the box as it now stands. Growth ends at a block from the collision
 * pool that the ignore list does not cover; the other phases end by height or by a shared pause
 * timer. Drawing derives the shaft and the head from the same height.
 */
#include "game/blocks/pistonblock.h"

#include <algorithm>
#include <cmath>

#include "core/app.h"
#include "game/blocks/blocksheet.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

// The resting height, and the least one: retracting clamps to it.
constexpr float kStub = 16;
constexpr double kGrowth = 10;
constexpr double kShrink = 6;

Sprite PistonSheet(const std::string& kind) {
    if (kind.empty()) return StateSheet("tolvanu:pistao.png");
    if (kind == "big") return StateSheet("tolvanu:pistaobig.png");
    return Sprite();
}

}  // namespace

PistonBlock::PistonBlock(int x, int y, int a, int b, const std::string& kind) {
    OBJ_REGISTER(PistonBlock);
    box = {static_cast<float>(x), static_cast<float>(y), kind == "big" ? 32.0f : 16.0f, kStub};
    solid = true;
    dead = false;
    // Hundredths of a time unit: 150 gives a pause of 1.5.
    endPause = static_cast<float>(b) / 100.0f;
    startDelay = static_cast<float>(a) / 100.0f;
    sprite = PistonSheet(kind);
    // The scan for overlapped blocks waits for the first update, since the level's other blocks
    // need not be in the pool while this one is being built.
    firstUpdatePending = true;
}

// Pistons are told by type, so one met later in the stroke is passed over too; other blocks are
// found by address among the recorded entries.
bool PistonBlock::IsIgnored(GameObject* object) {
    if (object->Is(Types::Get<PistonBlock>())) return true;
    return std::find(ignored, ignored + ignoredCount, object) != ignored + ignoredCount;
}

// More than the room holds are not kept: those may still stop the piston.
void PistonBlock::RecordIgnored() {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    for (GameObject* other : pools->ScanList(GameLevel::CollisionPool)) {
        if (ignoredCount >= kIgnoredRoom) return;
        if (other == nullptr || other == this || !Collision::Overlaps(other->box, box) || other->IsDead()) continue;
        ignored[ignoredCount++] = other;
    }
}

void PistonBlock::Update(float dt) {
    if (firstUpdatePending) {
        firstUpdatePending = false;
        RecordIgnored();
    }
    // Zero still counts as waiting, so a delay of 0 uses up one update and only a negative one
    // uses none. The player is not pushed during the wait.
    if (startDelay >= 0) {
        startDelay -= dt;
        return;
    }
    switch (phase) {
        case PhaseExtending: Extend(dt); break;
        case PhasePausedOut:
            // Tested before the time is taken off, so the phase changes in the update after the
            // timer runs out. With a pause of 1 and dt 1, the first update leaves 0, the second
            // changes the phase and the third starts to retract.
            if (pauseTimer <= 0) phase = PhaseRetracting;
            pauseTimer -= dt;
            break;
        case PhaseRetracting:
            box.h = static_cast<float>(static_cast<double>(box.h) - kShrink * static_cast<double>(dt));
            // The last step may pass the stub and is cut back: from 48 with dt 1 the heights are
            // 42, 36, 30, 24, 18 and then 16 instead of 12.
            if (box.h <= kStub) {
                box.h = kStub;
                phase = PhasePausedIn;
                pauseTimer = endPause;
            }
            break;
        case PhasePausedIn:
            if (pauseTimer <= 0) phase = PhaseExtending;
            pauseTimer -= dt;
            break;
        default: break;
    }
    PushPlayerOut();
}

// It does not undo the growth that met the blocker: it may end up inside it.
void PistonBlock::Extend(float dt) {
    // Grown before the scan, because a blocker is found by its overlap with the new box. Without
    // pools nothing stops the growth.
    box.h = static_cast<float>(static_cast<double>(box.h) + kGrowth * static_cast<double>(dt));
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    // Every blocker met counts, so two in one update thump twice.
    for (GameObject* other : pools->ScanList(GameLevel::CollisionPool)) {
        if (other == nullptr || other == this || !Collision::Overlaps(other->box, box) || other->IsDead()) continue;
        if (IsIgnored(other)) continue;
        phase = PhasePausedOut;
        pauseTimer = endPause;
        GameLevel::Make3DEffect(this, "tolvanu:pishtaum.wav");
    }
}

// Runs in all four phases, after the height has changed, so a player reached by this very step is
// moved in the same update.
void PistonBlock::PushPlayerOut() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr || player->IsDead()) return;
    if (!Collision::Overlaps(box, ViewBox()) || !Collision::Overlaps(player->box, box)) return;
    Collision::SoftWarpAway(player, this, {0, 2});
    player->NotifyCollision(this);
}

// Shaft pieces from the top, the lowest rows of a cell first, then the head; only the
// pieces in view are drawn, since a piston with nothing below it grows without end.
void PistonBlock::Render() {
    const GenericRect<float> view = ViewBox();
    if (box.x > view.x + view.w || box.x + box.w < view.x) return;
    const int w = orvik::ToPixels(box.w);
    const int h = orvik::ToPixels(box.h);
    // The rows left over from whole 16-pixel pieces go at the top. A height of 45 gives 13 rows,
    // one full piece from 13 to 29 and the head from 29 to 45; a stub of 16 draws the head alone.
    const int rem = h % 16;
    const double n = static_cast<double>(box.h) / 16.0 - 1.0;
    const double top = static_cast<double>(view.y);
    const double bottom = top + static_cast<double>(view.h);
    if (n >= 0) {
        if (rem > 0 && box.y <= bottom && box.y + static_cast<float>(rem) >= top) {
            sprite.SetClip(0, 16 - rem, w, rem);
            sprite.Render(BlockScreenX(box.x), BlockScreenY(box.y), 0);
        }
        // Piece i >= 1 spans y + rem + 16 (i - 1) to 16 rows below.
        const double first = std::max(1.0, std::floor((top - box.y - rem) / 16.0));
        // The rounding may take in a spare piece at either edge of the view but leaves no gap:
        // with the shaft's pieces starting at 0 and a view from 100 to 240, pieces 6 to 16 cover
        // 80 to 256.
        const double last = std::min(std::floor(n), std::floor((bottom - box.y - rem) / 16.0) + 1.0);
        sprite.SetClip(0, 0, w, 16);
        // Counted, not stepped: far out, adding 1 to a piece number may change nothing.
        const int inView = orvik::ToPixels(static_cast<double>(view.h) / 16.0) + 2;
        // The cap on the view's own height bounds the loop, however long the shaft is.
        const int count = last >= first ? std::min(orvik::ToPixels(last - first) + 1, inView) : 0;
        for (int k = 0; k < count; ++k) {
            const double i = first + k;
            const float at = box.y + static_cast<float>(rem) + static_cast<float>(16.0 * (i - 1.0));
            sprite.Render(BlockScreenX(box.x), BlockScreenY(at), 0);
        }
    }
    const float head = box.y + static_cast<float>(h - 16);
    if (head > bottom || head + 16 < top) return;
    // The head's cell lies just right of the shaft's in the sheet, so its clip starts at w.
    sprite.SetClip(w, 0, w, 16);
    sprite.Render(BlockScreenX(box.x), BlockScreenY(head), 0);
}

void levelcatalog::ProvidePistonBlock() {
    // n0 becomes the start delay, n1 the pause at both ends and text the kind.
    ProvideClass("PistonBlock", [](const SpawnArgs& a) {
        return PistonBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.n0, a.n1, a.text);
    });
}
