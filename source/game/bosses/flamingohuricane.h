#pragma once

#include "game/bosses/sheetanimation.h"
#include "game/enemies/projectile.h"

// The flamingo's fire whirlwind: it stands where it was raised, flares up, spins four
// loops burning the player for 8, and dies down; 17.6 units in all.
class FlamingoHuricane : public Projectile {
public:
    static constexpr const char* kSheet = "tolvanu:fogo/fx flamingo 3.png";

    // The dead pool prototype.
    FlamingoHuricane();
    FlamingoHuricane(int x, int y, GameObject* owner, bool withSound);

    void Update(float dt) override;
    void Render() override;
    int hasPerspective() override { return 999; }

    GameObject* shooter = nullptr;
    bool withSound = false;
    SheetAnimation anim;
};
