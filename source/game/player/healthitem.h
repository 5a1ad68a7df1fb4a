#pragma once

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// A level's pickup: a small heal, an extra life, or the floppy disk that a save location
// holds once per save. The current body takes it as soon as the boxes overlap.
class HealthItem : public GameObject {
public:
    // The dead pool prototype.
    HealthItem();
    // (x, y) is the box's top-left corner; kind 2 the floppy, 1 the extra life, any other a small heal.
    HealthItem(float x, float y, int kind);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return taken; }
    void Kill() override { taken = true; }
    bool Is(int type) override { return type == typeId; }

    bool floppy = false;
    bool extraLife = false;
    bool taken = false;
    Sprite sprite;

private:
    void Take();
};
