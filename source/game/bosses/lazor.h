#pragma once

#include "core/geometry.h"
#include "game/enemies/projectile.h"
#include "graphics/sprite.h"

// The jet-pack boss's laser: a still beam of eight 32 x 16 segments from its muzzle
// point, to the left (facing 1, drawn mirrored) or to the right. It plays ten frames
// and hurts the player for 7 while it shows frames 3 to 8; after frame 9 it is dead.
// It cannot be hit.
class Lazor : public Projectile {
public:
    static constexpr const char* kMuzzleSheet = "tolvanu:blastbear/fx blastbear9.png";
    static constexpr const char* kBeamSheet = "tolvanu:blastbear/fx blastbear10.png";

    // The dead pool prototype.
    Lazor();
    // A beam from the muzzle point (x, y); the owner and the last value are taken and
    // not used.
    Lazor(int x, int y, GameObject* owner, int facing, float power);

    void Update(float dt) override;
    void Render() override;

    GenericRect<float> hitRect{0, 0, 0, 0};
    int segments = 8;
    float frameTimer = 0.7f;
    int facing = 0;
    Sprite beamSprite;
};
