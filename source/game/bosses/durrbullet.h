#pragma once

#include "game/bosses/durrshot.h"

// The deer's bolt: 10 a unit along its angle in degrees, 4 to the player it touches in
// its shooter's name, flying on; after its first 3.0 units a solid block bursts it.
class DurrBullet : public DurrShot {
public:
    static constexpr const char* kSheet = "tolvanu:aqua/fx thundeer 1.png";

    // The dead pool prototype.
    DurrBullet();
    DurrBullet(int x, int y, float angle, GameObject* owner);

    void Update(float dt) override;
    void Render() override;

    float blockTestDelay = 3.0f;
    float flightAngle = 0;
};
