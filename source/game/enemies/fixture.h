#pragma once

#include "game/enemies/monster.h"

// A creature fixed to the map (the blob maker, the blob tube): a 16 x 4 box at (x, y)
// that hangs where it was placed, even in an update without a player, never dies, is
// not pushed, hurts nobody by touch and shows no hit. Its sheet's cells are 16 wide and
// cellHeight high; its first row plays `frames` frames of frameTime.
inline void MakeFixture(Monster& fixture, float x, float y, int cellHeight, int frames, float frameTime) {
    fixture.box = {x, y, 16, 4};
    fixture.frameWidth = 16;
    fixture.frameHeight = cellHeight;
    fixture.hp = 9999;
    fixture.knockback = 0;
    fixture.frameCount = frames;
    fixture.frameTime = fixture.frameTimer = frameTime;
    fixture.hurtsOnContact = false;
    fixture.mirrorLeft = false;
    fixture.facing = 1;
    fixture.noClip = true;
    fixture.noFall = true;
    fixture.creatureCollision = false;
    fixture.drawOffsetY = 0;
    fixture.hitFlash = false;
    fixture.silentHit = true;
}
