/*
 * Counts a clock down along one row of a sheet and raises flags for its owner. `ended` and
 * `frameChanged` last until the next unpaused Step, so the owner reads them right after stepping.
 */
#include "game/bosses/sheetanimation.h"

#include "graphics/sprite.h"

void SheetAnimation::Step(float dt) {
    if (paused) return;
    ended = false;
    frameChanged = false;
    clock -= dt;
    if (clock > 0) return;
    frameChanged = true;
    clock = frameTime;
    // Unsigned, so a row of 0 frames ends at every tick and its frame stays put.
    if (static_cast<unsigned>(frame + 1) < static_cast<unsigned>(frameCount)) {
        frame += 1;
        return;
    }
    // Without looping the last frame stays and `ended` comes again each frameTime.
    ended = true;
    if (looping) {
        frame = 0;
        loopsDone += 1;
    }
}

void SheetAnimation::Restart() {
    frame = 0;
    clock = frameTime;
    ended = false;
    frameChanged = false;
    loopsDone = 0;
}

void SheetAnimation::ClipCell(Sprite& sheet) const {
    if (sheet.IsLoaded()) sheet.SetClip(frame * frameWidth, row * frameHeight, frameWidth, frameHeight);
}
