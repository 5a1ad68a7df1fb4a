#pragma once

#include "game/bosses/sheetanimation.h"
#include "game/enemies/projectile.h"

// What the deer's bolt, wave and decoy share: the deer that made them (they die with
// it), the row of its sheet they step, and the deer's copy of that sheet that they draw.
// Touches and hits do nothing to them unless a class says otherwise.
class DurrShot : public Projectile {
public:
    GameObject* shooter = nullptr;
    SheetAnimation anim;
    // The deer's copy of the sheet; null for a shot of no deer, which draws its own.
    Sprite* sheet = nullptr;
};
