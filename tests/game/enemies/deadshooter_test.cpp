// A level that lists no pool for a class keeps its spawns as unregistered objects, which
// the manager updates even dead. A dead shooter then does nothing: it neither falls, nor
// counts down, nor fires.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/enemies/bomb.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/ranged.h"
#include "game/enemies/rotateturret.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillbomber.h"
#include "game/enemies/stillranged.h"
#include "game/enemies/succinator.h"
#include "game/enemies/turret.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and pools for every shot.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Shuriken", 40)
        .Pool("BulletBig", 10)
        .Pool("Bomb", 10)
        .Art("fx explosao peq.png", 8, 8, kArt)
        .Art("fx explosao big.png", 8, 8, kArt)
        .Art("fx turret.png", 8, 8, kArt);
}

struct DeadCase {
    const char* name;
    std::function<std::unique_ptr<Monster>()> make;
};

class DeadShooter : public ::testing::TestWithParam<DeadCase> {};

TEST_P(DeadShooter, IsLeftAsItLay) {
    Arena arena(Range());
    // In the dog's reach, ready to act at once.
    std::unique_ptr<Monster> shooter = GetParam().make();
    shooter->attackCooldown = 0;
    shooter->knockback = 0;
    shooter->Kill();
    const GenericRect<float> box = shooter->box;
    const float vy = shooter->vy;
    const int state = shooter->state;
    for (int i = 0; i < 40; ++i) {
        shooter->Update(1.0f);
        arena.sim.Frame();
    }
    EXPECT_EQ(shooter->box, box);
    EXPECT_EQ(shooter->vy, vy);
    EXPECT_EQ(shooter->state, state);
    EXPECT_FLOAT_EQ(shooter->attackCooldown, 0);
    EXPECT_TRUE(arena.sim.Live<Shuriken>().empty());
    EXPECT_TRUE(arena.sim.Live<BulletBig>().empty());
    EXPECT_TRUE(arena.sim.Live<Bomb>().empty());
    EXPECT_TRUE(arena.sim.Live<HalfDead>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, DeadShooter,
    ::testing::Values(DeadCase{"Ranged", [] { return std::make_unique<Ranged>(40, 144, 0); }},
                      DeadCase{"StillRanged", [] { return std::make_unique<StillRanged>(40, 144, 3); }},
                      DeadCase{"RotateTurret", [] { return std::make_unique<RotateTurret>(40, 96, 10, 0); }},
                      DeadCase{"Turret", [] { return std::make_unique<Turret>(40, 144, 1, 6); }},
                      DeadCase{"StillBomber", [] { return std::make_unique<StillBomber>(40, 144, 14); }},
                      DeadCase{"Succinator", [] { return std::make_unique<Succinator>(40, 144, 1, false, 16); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
