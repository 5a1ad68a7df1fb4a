#pragma once

class Sprite;

// The sprite-sheet animation of the bosses and their shots: a row of cells that the
// owner steps once per update and clips its sheet from. Times are in time units.
struct SheetAnimation {
    int loopsDone = 0;
    int frame = 0;
    int row = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;
    float clock = 0;
    float frameTime = 0;
    bool looping = false;
    bool paused = false;
    bool ended = false;
    bool frameChanged = false;

    // One frame at most per step; the clock's remainder is dropped.
    void Step(float dt);
    // Back to the row's first cell, for an owner that has just changed rows.
    void Restart();
    // Clips the sheet to the current cell; a sheet without a texture is left alone.
    void ClipCell(Sprite& sheet) const;
};
