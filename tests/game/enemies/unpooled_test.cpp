// Shots of a level that lists no pool for them live as the manager's own objects, which
// it updates dead or alive: a dead one must stay put, hurt nobody and burst no more.
// Remains likewise, should a level have no pool for them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/enemies/bomb.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"

namespace {

using testkit::Arena;

// The floor's top, where the dog stands: the room's bottom row is wall.
constexpr float kFloorY = 176;
// The colour of the sheets' stand-ins, which no palette replaces.
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// A room whose level lists no pool for the shots nor the remains: a floor with the dog
// near the left, journal monsters, and the sheets of every shot and burst, so that a
// burst would show.
testkit::ArenaPlan Range() {
    testkit::ArenaPlan plan = testkit::ArenaPlan().Floor().Player().WideCamera().Monsters(16).NoPool("HalfDead");
    for (const char* name : {"fx tiro corte.png", "fx explosao peq.png", "fx tiro turret.png", "fx explosao big.png"})
        plan.Art(name, 12, 1, kArt);
    return plan.Art("tiro turret.png", 8, 2, kArt).Art("cold/fx bomber.png", 16, 32, kArt);
}

struct UnpooledCase {
    const char* name;
    // Spawns a live shot over the point, thrown by the thrower.
    std::function<GameObject*(Arena&, float, float, GameObject*)> spawn;
};

class UnpooledShots : public ::testing::TestWithParam<UnpooledCase> {};

TEST_P(UnpooledShots, ADeadOneDoesNothing) {
    const UnpooledCase& c = GetParam();
    Arena arena(Range());
    const float y = kFloorY - 16;
    arena.PlaceBody(60, y);
    GameObject* shot = c.spawn(arena, 58, y, arena.Monster({300, 40, 12, 24}));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->poolIndex, -1);
    shot->Kill();
    const GenericRect<float> box = shot->box;
    const int hp = arena.Body()->hp;
    arena.sim.Frames(5);
    EXPECT_EQ(shot->box, box);
    EXPECT_EQ(arena.Body()->hp, hp);
    EXPECT_EQ(arena.sim.LiveParticles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, UnpooledShots,
    ::testing::Values(
        UnpooledCase{"shuriken",
                     [](Arena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Place(Shuriken(x, y - 4, {1, 0}, t, -1, true));
                     }},
        UnpooledCase{"bulletBig",
                     [](Arena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Place(BulletBig(static_cast<int>(x), static_cast<int>(y), {1, 0}, t));
                     }},
        UnpooledCase{"bomb",
                     [](Arena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Place(Bomb(static_cast<int>(x), static_cast<int>(y), {1, 0}, t));
                     }},
        UnpooledCase{"halfDead",
                     [](Arena& a, float x, float y, GameObject*) -> GameObject* {
                         return a.Place(HalfDead(x, y, {1, -3}, 0, 0, false, false, 0));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
