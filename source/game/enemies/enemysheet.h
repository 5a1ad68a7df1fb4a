#pragma once

#include "graphics/sprite.h"

// A sheet of the current state's asset cache as a sprite of `frames` frames; an empty
// sprite, which draws nothing, when there is no state or the image cannot be had.
Sprite EnemySheet(const char* file, int frames, float frameTime, int repeatCount, bool smooth);
