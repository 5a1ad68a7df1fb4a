#pragma once

#include "game/bosses/sheetanimation.h"
#include "game/enemies/projectile.h"

// The wolf's spinning blade. Kinds 0 and 1 (the wall throw) steer through five way
// points around the throw, looping through the arena to the right (0) or the left (1)
// and leaving upwards; kind 3 (the combo volley) flies out at a fixed angle, speeding
// up and curving slowly. It hurts the player for 4 in its thrower's name, passes
// through blocks, cannot be hit, and dies with its thrower. `angle` is its heading.
class Chakramwolf : public Projectile {
public:
    static constexpr int kLoopRight = 0;
    static constexpr int kLoopLeft = 1;
    static constexpr int kRadial = 3;
    static constexpr int kWayPoints = 5;
    static constexpr const char* kSheet = "tolvanu:cold/fx wolfang 2.png";

    // The dead pool prototype.
    Chakramwolf();
    // The wall throw's blade from the thrower's corner (x, y).
    Chakramwolf(int x, int y, int kind, GameObject* thrower);
    // A volley blade at the angle in radians; spin side 1 curves one way, else the other.
    Chakramwolf(int x, int y, GameObject* thrower, float angle, int spinSide);

    void Update(float dt) override;
    void Render() override;
    // The player's attacks neither break nor turn it.
    void NotifyDamage(GameObject*, int) override {}

    GameObject* shooter = nullptr;
    // Its own sheet only when no wolf threw it; a wolf's blades draw the wolf's.
    float spin = 0;
    float speed = 0;
    int kind = 0;
    float heading = 0;
    SheetAnimation anim;
    // The way points still to visit; the current one is the last. A fixed array, so
    // that a spawn copies and allocates nothing.
    GenericPoint<float> wayPoints[kWayPoints];
    int wayPointCount = 0;
    // Degrees turned towards the current way point, signed; a full turn means it circles.
    float turned = 0;

private:
    Sprite* Sheet();
    void Steer(float dt);
    void Spiral();
};
