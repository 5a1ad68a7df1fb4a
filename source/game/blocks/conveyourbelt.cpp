/*
 * Sets up a belt and its catalogue entry, where a spawn's n0 gives the length and its flag the
 * direction.
 */
#include "game/blocks/conveyourbelt.h"

#include "game/level/levelclass.h"

ConveyourBelt::ConveyourBelt(int x, int y, int n, bool right) {
    OBJ_REGISTER(ConveyourBelt);
    // n counts the cells after the first: n = 2 makes 48 pixels.
    box = {static_cast<float>(x), static_cast<float>(y), static_cast<float>((n + 1) * 16), 16};
    solid = true;
    dead = false;
    speed = {right ? 5.0f : -5.0f, 0};
}

void levelcatalog::ProvideConveyourBelt() {
    ProvideClass("ConveyourBelt", [](const SpawnArgs& a) {
        return ConveyourBelt(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.n0, a.flag);
    });
}
