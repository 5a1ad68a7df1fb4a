#pragma once

#include "core/geometry.h"
#include "game/enemies/projectile.h"
#include "graphics/sprite.h"

// The jet-pack boss's bomb. It falls unseen until it lands on a solid block, shows a
// short landing animation, burns its fuse unseen and then erupts as a column of fire
// 16 wide and 64 high that hurts the player for 6 in its middle frames. After the
// column's last frame it is dead. It cannot be hit.
class BlastBomb : public Projectile {
public:
    static constexpr int BombFalling = -1;
    static constexpr int BombLanded = 1;
    static constexpr int BombFuse = 2;
    static constexpr int BombBlast = 3;
    static constexpr const char* kLandingSheet = "tolvanu:blastbear/fx blastbear6.png";
    static constexpr const char* kColumnSheet = "tolvanu:blastbear/fx blastbear7.png";

    // The dead pool prototype.
    BlastBomb();
    // A bomb at (x, y) whose fuse burns for `fuseTime` once it has landed; the owner is
    // the boss that dropped it, which the bomb never asks about.
    BlastBomb(int x, int y, GameObject* owner, float fuseTime);
    // A bomb that draws the dropper's two sheets, which outlive it in the level's pools:
    // a drop then loads and copies nothing.
    BlastBomb(int x, int y, GameObject* owner, float fuseTime, Sprite* landingSheet, Sprite* columnSheet);

    void Update(float dt) override;
    void Render() override;

    GenericRect<float> blastRect{0, 0, 0, 0};
    int phase = BombFalling;
    bool landed = false;
    float fuse = 0;
    float frameTimer = 0.7f;
    Sprite blastSprite;
    // The dropper's sheets, drawn in place of the two above; null for a bomb of its own.
    Sprite* sharedLanding = nullptr;
    Sprite* sharedColumn = nullptr;

private:
    void Fall(float dt);
    void Blast(float dt);
};
