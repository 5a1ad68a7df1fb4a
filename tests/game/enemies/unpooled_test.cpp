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
#include "shotarena.h"

namespace {

using shotarena::ShotArena;

struct UnpooledCase {
    const char* name;
    // Spawns a live shot over the point, thrown by the thrower.
    std::function<GameObject*(ShotArena&, float, float, GameObject*)> spawn;
};

class UnpooledShots : public ::testing::TestWithParam<UnpooledCase> {};

TEST_P(UnpooledShots, ADeadOneDoesNothing) {
    const UnpooledCase& c = GetParam();
    ShotArena arena({.shotPools = false, .remainsPool = false});
    const float y = ShotArena::kFloorY - 16;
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
                     [](ShotArena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Spawn(Shuriken(x, y - 4, {1, 0}, t, -1, true));
                     }},
        UnpooledCase{"bulletBig",
                     [](ShotArena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Spawn(BulletBig(static_cast<int>(x), static_cast<int>(y), {1, 0}, t));
                     }},
        UnpooledCase{"bomb",
                     [](ShotArena& a, float x, float y, GameObject* t) -> GameObject* {
                         return a.Spawn(Bomb(static_cast<int>(x), static_cast<int>(y), {1, 0}, t));
                     }},
        UnpooledCase{"halfDead",
                     [](ShotArena& a, float x, float y, GameObject*) -> GameObject* {
                         return a.Spawn(HalfDead(x, y, {1, -3}, 0, 0, false, false, 0));
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
