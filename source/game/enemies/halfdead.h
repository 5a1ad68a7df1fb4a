#pragma once

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// A piece of what a killed enemy or boss leaves: one cell of the shared remains sheets
// that either flies off under gravity at once and bursts after a while, or first sits
// and bursts in steps and then flies. Its box has no size: it meets nothing.
class HalfDead : public GameObject {
public:
    // The dead pool prototype.
    HalfDead();
    // (x, y) is the cell's top-left corner; the bursts stand `burstOffsetX` to its right.
    HalfDead(float x, float y, GenericPoint<float> velocity, int row, int column, bool big, bool exploding,
             int burstOffsetX);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return life <= 0; }
    // Gone at once, without a burst.
    void Kill() override { life = 0; }
    bool Is(int type) override { return type == typeId; }

    bool exploding = false;
    bool big = false;
    float life = 0;
    float stepTimer = 2.0f;
    int step = 0;
    int row = 0;
    int column = 0;
    Sprite sprite;
    GenericPoint<float> velocity{0, 0};
    int burstOffsetX = 0;

private:
    void Fly(float dt);
    void ExplodeStep(float dt);
    // `count` bursts spread over `spread` pixels around the offset point, `depth` deep.
    void Bursts(int count, int spread, int depth);
};

// What a creature that breaks in two leaves: both cells of one row of a remains sheet,
// their top-left corner at `at`, the big sheet 32 wide and the small one 16.
struct Remains {
    GenericPoint<float> at;
    int row = 0;
    bool big = false;
    bool exploding = false;
    int burstOffsetX = 0;
};
// Spawns both halves into the current state, column 1 flying right first, then column 0
// flying left, each at 1.5 across and 3 up; a full pool drops a half.
void SpawnHalves(const Remains& remains);
