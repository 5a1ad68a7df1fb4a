#pragma once

#include "game/bosses/durrshot.h"

// A decoy of the deer at one of its three anchors: it shows up after a delay, bobs, and
// vanishes when it is hit, touched, killed by the deer, or has stood 25 units. It never
// hurts the player.
class DurrDummy : public DurrShot {
public:
    static constexpr const char* kSheet = "tolvanu:aqua/fx thundeer 3.png";

    // The dead pool prototype.
    DurrDummy();
    // At the anchor's top-left corner (x, y), for anchor 0, 1 or 2.
    DurrDummy(int x, int y, int anchor, GameObject* owner);

    void Update(float dt) override;
    void Render() override;
    void NotifyDamage(GameObject*, int) override { struck = true; }
    // The deer's call: the decoy vanishes.
    void Kill() override { struck = true; }

    int anchorCode = 0;
    bool struck = false;
    float idleTimer = 0;
    float bobBaseY = 0;
    float bobAngle = 0;
    float bobOffset = 0;
    float appearDelay = 0;

private:
    void Vanish();
};
