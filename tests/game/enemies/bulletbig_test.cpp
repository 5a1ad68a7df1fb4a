// The heavy gun's bullet: its flight and range, its mirroring, what bursts it and in
// whose name it hurts the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/bulletbig.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"

namespace {

using testkit::Arena;

// The floor's top, where the dog stands: the room's bottom row is wall.
constexpr float kFloorY = 176;
// The colour of the sheets' stand-ins, which no palette replaces.
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// The bullet's room: a floor with the dog near the left, journal monsters, and the
// sheets of the bullet, its burst and the remains' bursts.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Floor()
        .Player()
        .WideCamera()
        .Monsters(16)
        .Pool("BulletBig", 16)
        .Art("tiro turret.png", 8, 2, kArt)
        .Art("fx tiro turret.png", 12, 1, kArt)
        .Art("fx explosao peq.png", 12, 1, kArt);
}
using testkit::JournalMonster;

TEST(BulletBigFlight, FliesStraightFromThreeBelowTheMuzzle) {
    Arena arena(Range());
    JournalMonster* turret = arena.Monster({300, 40, 12, 24});
    BulletBig* bullet = arena.Place(BulletBig(100, 50, {10, 0}, turret));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->box, (GenericRect<float>{100, 53, 16, 10}));
    EXPECT_EQ(bullet->spawnPoint, (GenericPoint<float>{100, 53}));
    EXPECT_FLOAT_EQ(bullet->range, 800);
    EXPECT_EQ(bullet->shooter, turret);
    // The base's owner stays empty: the player's cut rule reads it.
    EXPECT_EQ(bullet->owner, nullptr);
    bullet->Update(1.0f);
    EXPECT_FLOAT_EQ(bullet->box.x, 110);
    EXPECT_FLOAT_EQ(bullet->box.y, 53);
    // Its centre 800 from the spawn point once x reaches 892.
    Camera::UpdateArea = GenericRect<int>{0, 0, 2000, 200};
    bullet->box.x = 891.9f;
    EXPECT_FALSE(bullet->IsDead());
    bullet->box.x = 892;
    EXPECT_TRUE(bullet->IsDead());
}

TEST(BulletBigFlight, ThePrototypeIsDead) {
    BulletBig prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_TRUE(prototype.Is(Types::Get<BulletBig>()));
    EXPECT_TRUE(prototype.Is(Types::Get<Projectile>()));
    EXPECT_FALSE(prototype.Is(1337));
    EXPECT_EQ(prototype.shooter, nullptr);
}

// The sheet faces right: a bullet flying left, or not at all, is mirrored.
struct MirrorCase {
    const char* name;
    float vx;
    bool mirrored;
};

class BulletBigMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(BulletBigMirror, ByItsHorizontalSpeed) {
    const MirrorCase& c = GetParam();
    Arena arena(Range());
    const BulletBig bullet(100, 50, {c.vx, 1}, nullptr);
    ASSERT_TRUE(bullet.sprite.IsLoaded());
    EXPECT_EQ(bullet.sprite.GetFlip() == SDL_FLIP_HORIZONTAL, c.mirrored);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BulletBigMirror,
                         ::testing::Values(MirrorCase{"right", 10, false}, MirrorCase{"still", 0, true},
                                           MirrorCase{"left", -10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One update of a bullet at (100, 53) with speed 0 among what the case puts there.
struct HitCase {
    const char* name;
    bool player;        // the player's body overlaps it
    int walls;          // solid blocks overlapping it
    int platforms;      // non-solid blocks overlapping it
    bool heavyTurret;   // the turret throws the body back instead of hurting it
    size_t bursts;
    int bodyLoss;
    int turretSent;     // what the body sent the turret: -1 nothing
};

class BulletBigHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(BulletBigHits, BurstsOnThePlayerAndOnEveryBlock) {
    const HitCase& c = GetParam();
    Arena arena(Range());
    arena.PlaceBody(c.player ? 104 : 300, c.player ? 50 : 40);
    JournalMonster* turret = arena.Monster({300, 100, 12, 24});
    turret->mobType = c.heavyTurret ? Heavy : Normal;
    for (int i = 0; i < c.walls; ++i) arena.Wall({100 + 4 * static_cast<float>(i), 60, 16, 16});
    for (int i = 0; i < c.platforms; ++i) arena.Platform({96, 40, 16, 16})->solid = false;
    BulletBig* bullet = arena.Place(BulletBig(100, 50, {0, 0}, turret));
    const int hp = arena.Body()->hp;
    bullet->Update(1.0f);
    EXPECT_EQ(arena.Particles("fx tiro turret.png").size(), c.bursts);
    EXPECT_EQ(bullet->IsDead(), c.bursts > 0);
    EXPECT_EQ(hp - arena.Body()->hp, c.bodyLoss);
    const std::vector<std::string> expected =
        c.turretSent < 0 ? std::vector<std::string>{"OnMake"}
                         : std::vector<std::string>{"OnMake", "OnDamaged:" + std::to_string(c.turretSent)};
    EXPECT_EQ(turret->journal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulletBigHits,
    ::testing::Values(HitCase{"nothingNear", false, 0, 0, false, 0, 0, -1},
                      HitCase{"thePlayerTakesFourFromTheTurret", true, 0, 0, false, 1, 4, -1},
                      HitCase{"aHeavyTurretThrowsTheBodyBack", true, 0, 0, true, 1, 0, 0},
                      HitCase{"oneWall", false, 1, 0, false, 1, 0, -1},
                      HitCase{"aNonSolidBlockBurstsItToo", false, 0, 1, false, 1, 0, -1},
                      HitCase{"thePlayerAndTwoWallsBurstItThrice", true, 2, 0, false, 3, 4, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A block that died since the lists were last made is still listed; the pass asks.
TEST(BulletBigHits, ABlockDeadSinceTheListsWereMadeIsPassed) {
    Arena arena(Range());
    CollisionBlock* wall = arena.Wall({100, 50, 16, 16});
    BulletBig* bullet = arena.Place(BulletBig(100, 50, {0, 0}, nullptr));
    ASSERT_FALSE(arena.sim.Pools().ScanList(GameLevel::CollisionPool).empty());
    wall->Kill();
    bullet->Update(1.0f);
    EXPECT_FALSE(bullet->IsDead());
    EXPECT_TRUE(arena.Particles("fx tiro turret.png").empty());
}

// What the bullet does when something hurts it: the player's slash never stops it;
// another source bursts it only when the turret is an enemy.
struct DamageCase {
    const char* name;
    enum { Player, Other, Nothing } source;
    bool enemyTurret;
    bool bursts;
};

class BulletBigDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BulletBigDamage, TheSlashDoesNotStopIt) {
    const DamageCase& c = GetParam();
    Arena arena(Range());
    arena.PlaceBody(300, 40);
    GameObject* turret = c.enemyTurret ? static_cast<GameObject*>(arena.Monster({300, 100, 12, 24})) : arena.sim.Boss();
    BulletBig* bullet = arena.Place(BulletBig(100, 50, {0, 0}, turret));
    CollisionBlock other(0, 0);
    GameObject* source = c.source == DamageCase::Player ? static_cast<GameObject*>(arena.Body())
                         : c.source == DamageCase::Other ? &other
                                                         : nullptr;
    bullet->NotifyDamage(source, 1);
    EXPECT_EQ(bullet->IsDead(), c.bursts);
    EXPECT_EQ(arena.Particles("fx tiro turret.png").size(), c.bursts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BulletBigDamage,
    ::testing::Values(DamageCase{"slashOnAnEnemysBullet", DamageCase::Player, true, false},
                      DamageCase{"slashOnABosssBullet", DamageCase::Player, false, false},
                      DamageCase{"otherOnAnEnemysBullet", DamageCase::Other, true, true},
                      DamageCase{"otherOnABosssBullet", DamageCase::Other, false, false},
                      DamageCase{"nothingBurstsIt", DamageCase::Nothing, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A body that slashes, facing the bullet, still takes its 4.
TEST(BulletBigDamage, ASlashingBodyIsStillHit) {
    Arena arena(Range());
    const float y = kFloorY - 16;
    arena.PlaceBody(96, y);
    arena.Body()->facing = 0;
    arena.Body()->slashing = true;
    BulletBig* bullet = arena.Place(BulletBig(100, static_cast<int>(y), {-1, 0}, arena.Monster({300, 40, 12, 24})));
    const int hp = arena.Body()->hp;
    bullet->Update(1.0f);
    EXPECT_EQ(hp - arena.Body()->hp, 4);
    EXPECT_TRUE(bullet->IsDead());
}

}  // namespace
