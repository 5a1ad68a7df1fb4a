// The heavy gun, both ways round: its box, the bullet's and the flash's place and the
// flash's mirroring, the reach that starts the charge, the charge-fire-rest cycle through
// the real loop, and the six slashes that break it in two.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/counterhit.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/turret.h"
#include "game/save/score.h"
#include "spawnwatch.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The floor's top.
constexpr float kFloorTop = 160;
// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and pools for the heavy guns and their bullets.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Turret", 8)
        .Pool("BulletBig", 10)
        .Art("fx turret.png", 8, 8, kArt);
}

// The map cell the turrets stand in: on the floor.
constexpr float kCellX = 48;
constexpr float kCellY = 144;

struct FacingCase {
    int facing;
    GenericRect<float> box;
    // From a box at (50.5, 139.25): the bullet's x, its velocity and the flash's x.
    int bulletX;
    float bulletVx;
    int flashX;
    bool flashMirrored;
};

const FacingCase kFacings[] = {
    {0, {52, 128, 24, 20}, 62, 10, 72, true},
    {1, {48, 128, 24, 20}, 44, -10, 37, false},
};

class TurretFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(TurretFacing, StandsInItsCellAndFiresAheadWithAFlash) {
    const FacingCase& c = GetParam();
    Arena arena(Range());
    const Turret built(kCellX, kCellY, c.facing, 5 + c.facing);
    EXPECT_EQ(built.box, c.box);
    EXPECT_EQ(built.hp, 6);
    EXPECT_FALSE(built.hurtsOnContact);
    EXPECT_TRUE(built.solid);
    Turret* turret = arena.Place(built);
    ASSERT_NE(turret, nullptr);
    turret->box.x = 50.5f;
    turret->box.y = 139.25f;
    turret->state = Turret::StateCharging;
    turret->Attack();

    auto bullets = arena.sim.Live<BulletBig>();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_FLOAT_EQ(bullets[0]->box.x, static_cast<float>(c.bulletX));
    // Named at trunc(y - 1) = 138; the bullet's own box sits 3 below the point named.
    EXPECT_FLOAT_EQ(bullets[0]->box.y, 141);
    EXPECT_FLOAT_EQ(bullets[0]->velocity.x, c.bulletVx);
    EXPECT_FLOAT_EQ(bullets[0]->velocity.y, 0);
    EXPECT_EQ(bullets[0]->shooter, turret);
    EXPECT_EQ(bullets[0]->owner, nullptr);

    auto flashes = arena.Particles("fx turret.png");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_FLOAT_EQ(flashes[0]->box.x, static_cast<float>(c.flashX));
    EXPECT_FLOAT_EQ(flashes[0]->box.y, 138);
    EXPECT_EQ(flashes[0]->sprite.GetFlip() == SDL_FLIP_HORIZONTAL, c.flashMirrored);

    EXPECT_EQ(arena.sim.record.Played("tolvanu:pew2.wav"), 1);
    EXPECT_EQ(turret->state, Turret::StateRecoiling);
    EXPECT_EQ(turret->row, 2);
    EXPECT_EQ(turret->frameCount, 7);
}

INSTANTIATE_TEST_SUITE_P(BothFacings, TurretFacing, ::testing::ValuesIn(kFacings),
                         [](const auto& info) { return info.param.facing == 0 ? "right" : "left"; });

// Centre to centre: the box (52, 128, 24, 20) has its centre at (64, 138).
TEST(TurretReach, ChargesWithThePlayerAt96AndNotAt96AndAHalf) {
    for (const float gap : {96.0f, 96.5f}) {
        Arena arena(Range());
        Turret* turret = arena.Place(Turret(kCellX, kCellY, 0, 5));
        ASSERT_NE(turret, nullptr);
        turret->knockback = 0;
        arena.PlaceBody(64 + gap - 4, 130);
        float vx = 3;
        float vy = 5;
        turret->MyBehavior(0.1f, vx, vy);
        EXPECT_EQ(turret->state == Turret::StateCharging, gap == 96.0f) << gap;
        EXPECT_EQ(arena.sim.record.Played("tolvanu:charging my lazor 3.wav"), gap == 96.0f ? 1 : 0) << gap;
        EXPECT_EQ(vx, 0);
        EXPECT_EQ(vy, 0);
    }
}

// With the dog near, a bullet leaves 6.3 units after the charge starts, then one every
// 22.5 (charge 6.3, recoil 4.2, rest 12), and the gun settled on the floor never moves.
// The loop steps each animation frame in whole frames of dt, so each of the 16 frames of
// charge and recoil may end up to one dt late.
TEST(TurretCycle, FiresEveryTwentyTwoAndAHalfUnitsWithThePlayerNear) {
    Arena arena(Range());
    Turret* turret = arena.Place(Turret(kCellX, kCellY, 1, 6));
    ASSERT_NE(turret, nullptr);
    Player* body = arena.sim.Body();
    ASSERT_NE(body, nullptr);
    body->invulnTimer = 1e6f;
    SpawnWatch<BulletBig> watch;
    std::vector<float> shots;
    float chargeStart = -1;
    GenericRect<float> settled{};
    float clock = 0;
    constexpr float dt = 0.05f;
    for (int i = 0; i < 1100; ++i) {
        arena.sim.Frame({}, dt);
        clock += dt;
        if (chargeStart < 0 && turret->state == Turret::StateCharging) chargeStart = clock;
        if (i == 60) settled = turret->box;
        if (!watch.New(arena.sim).empty()) shots.push_back(clock);
    }
    ASSERT_GE(chargeStart, 0);
    // The start-up slide: right by at most 2.25 and down onto the floor.
    EXPECT_LE(settled.x - 48, 2.25f);
    EXPECT_NEAR(settled.y + settled.h, kFloorTop, 1.5f);
    EXPECT_EQ(turret->box, settled);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_NEAR(shots[0] - chargeStart, 6.3f + 4.5f * dt, 4.5f * dt + 0.01f);
    EXPECT_NEAR(shots[1] - shots[0], 22.5f + 8 * dt, 8 * dt + 0.01f);
    EXPECT_NEAR(shots[2] - shots[1], 22.5f + 8 * dt, 8 * dt + 0.01f);
}

TEST(TurretHits, SixSlashesBreakItInTwoHalves) {
    Arena arena(Range());
    Turret* turret = arena.Place(Turret(kCellX, kCellY, 0, 5));
    ASSERT_NE(turret, nullptr);
    const auto before = g_score.GetLocalScore();
    turret->NotifyDamage(arena.sim.Body(), kCounterHit);
    EXPECT_EQ(turret->hp, 6);
    for (int i = 0; i < 5; ++i) turret->NotifyDamage(arena.sim.Body(), 1);
    EXPECT_FALSE(turret->IsDead());
    EXPECT_GT(turret->hitTimer, 0);
    turret->NotifyDamage(arena.sim.Body(), 1);
    EXPECT_TRUE(turret->IsDead());
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    const auto halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    // The right-flying half first, both of the big sheet's row 1 at (box x - 2, box y - 4).
    EXPECT_EQ(halves[0]->column, 1);
    EXPECT_FLOAT_EQ(halves[0]->velocity.x, 1.5f);
    EXPECT_EQ(halves[1]->column, 0);
    EXPECT_FLOAT_EQ(halves[1]->velocity.x, -1.5f);
    for (const HalfDead* half : halves) {
        EXPECT_EQ(half->row, 1);
        EXPECT_TRUE(half->big);
        EXPECT_FALSE(half->exploding);
        EXPECT_FLOAT_EQ(half->velocity.y, -3);
        EXPECT_FLOAT_EQ(half->box.x, 50);
        EXPECT_FLOAT_EQ(half->box.y, 124);
    }
}

}  // namespace
