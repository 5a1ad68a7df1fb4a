// The shots' base: when a projectile is dead, whom it may hurt, its type test and copying.
#include <gtest/gtest.h>

#include <string>

#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"

namespace {

// The one-line constructor arguments are the corner of the 8 x 8 box, and the spawn point starts
// at that same corner.
TEST(ProjectileMaking, AValueShotIsAliveAtItsSpawnPoint) {
    const Projectile shot(10, 20);
    EXPECT_EQ(shot.box.x, 10);
    EXPECT_EQ(shot.box.y, 20);
    EXPECT_EQ(shot.box.w, 8);
    EXPECT_EQ(shot.box.h, 8);
    EXPECT_EQ(shot.spawnPoint.x, 10);
    EXPECT_EQ(shot.spawnPoint.y, 20);
    EXPECT_FLOAT_EQ(shot.range, 180);
    EXPECT_TRUE(shot.screenBound);
    EXPECT_FALSE(shot.dead);
    EXPECT_FALSE(shot.solid);
    EXPECT_EQ(shot.owner, nullptr);
    // The expected name is in the Itanium C++ ABI's mangled form, the length 10 followed by the
    // class name, so renaming the class changes this string.
    EXPECT_EQ(Types::GetInstance()->getTypeName(shot.typeId), "10Projectile");
}

// Where the shot's box is, relative to its spawn point (10, 20), and the update area
// (0, 0)–(100, 50), both edges inside.
struct DeathCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    // The box's corner; the range is measured from its centre, 4 further right and down.
    float x, y;
    bool screenBound;
    bool dead;
};

class ProjectileDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(ProjectileDeath, ByRangeAndByTheUpdateArea) {
    const DeathCase& c = GetParam();
    // The update area is static and outlives the test, so tests that don't set it switch
    // screenBound off instead.
    Camera::UpdateArea = GenericRect<int>{0, 0, 100, 50};
    Projectile shot(10, 20);
    shot.screenBound = c.screenBound;
    shot.box.x = c.x;
    shot.box.y = c.y;
    // The area is held against the box's corner, not its overlap: at x 100 the box reaches out to
    // 108 and lives, while at x -1 most of it is still inside and it is dead. Those cases stay
    // well within range 180, so only the area can end them.
    EXPECT_EQ(shot.IsDead(), c.dead);
}

// Moving right from (10, 20) the centre is 180 away after 175.9555 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectileDeath,
    ::testing::Values(DeathCase{"justShortOfRange", 10 + 175.95f, 20, false, false},
                      DeathCase{"pastRange", 10 + 175.96f, 20, false, true}, DeathCase{"leftEdge", 0, 20, true, false},
                      DeathCase{"rightEdge", 100, 20, true, false}, DeathCase{"topEdge", 10, 0, true, false},
                      DeathCase{"bottomEdge", 10, 50, true, false}, DeathCase{"leftOut", -1, 20, true, true},
                      DeathCase{"rightOut", 101, 20, true, true}, DeathCase{"topOut", 10, -1, true, true},
                      DeathCase{"bottomOut", 10, 51, true, true},
                      DeathCase{"notBoundLivesOutside", 101, 60, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectileDeath, ExactlyAtTheRangeIsDead) {
    Projectile shot(0, 0);
    shot.screenBound = false;
    // The centre (180, 4) - (0, 4) away.
    shot.spawnPoint = {0, 4};
    // The centre is at 176 + 4 = 180, level with the spawn point, so the distance equals the range
    // without rounding.
    shot.box.x = 176;
    EXPECT_TRUE(shot.IsDead());
    // The same shot lives again at 179.9, which shows that IsDead works the range out afresh and
    // doesn't store the result.
    shot.box.x = 175.9f;
    EXPECT_FALSE(shot.IsDead());
}

TEST(ProjectileDeath, KillAndThePrototypeAreDead) {
    Projectile shot(10, 20);
    shot.screenBound = false;
    shot.Kill();
    EXPECT_TRUE(shot.IsDead());
    // A default-constructed projectile counts as dead from the start, unlike one built with a
    // position.
    EXPECT_TRUE(Projectile().IsDead());
}

// A projectile hurts anyone while it lives, unless its base owner is set: then never the
// owner nor the owner's kind.
TEST(ProjectileDamage, CanDamageFollowsTheOwnerAndDeath) {
    Monster thrower(0, 0, 0, Normal);
    Monster sameKind(0, 0, 0, Normal);
    Boss other;
    Projectile shot(10, 20);
    // Keeps the shared update area from deciding, since a dead shot damages nobody.
    shot.screenBound = false;
    EXPECT_TRUE(shot.CanDamage(&thrower));
    EXPECT_TRUE(shot.CanDamage(nullptr));
    shot.owner = &thrower;
    EXPECT_FALSE(shot.CanDamage(&thrower));
    // A different object of the owner's class is spared too, so comparing pointers alone would not
    // be enough.
    EXPECT_FALSE(shot.CanDamage(&sameKind));
    EXPECT_TRUE(shot.CanDamage(&other));
    EXPECT_TRUE(shot.CanDamage(nullptr));
    shot.Kill();
    // This target could be hurt before Kill, so only the death explains the refusal.
    EXPECT_FALSE(shot.CanDamage(&other));
    EXPECT_FALSE(shot.CanDamage(nullptr));
}

TEST(ProjectileIs, AnswersItsClassAndTheBaseOnly) {
    Projectile shot(0, 0);
    EXPECT_TRUE(shot.Is(Types::Get<Projectile>()));
    EXPECT_FALSE(shot.Is(1337));
    EXPECT_FALSE(shot.Is(Types::Get<Monster>()));
    EXPECT_FALSE(shot.Is(Types::Get<Boss>()));
    EXPECT_TRUE(shot.canForceUpdate());
}

// The values set here differ from the constructor's, so a field left out of the copy shows up.
TEST(ProjectileCopying, EveryFieldArrives) {
    Monster thrower(0, 0, 0, Normal);
    Projectile shot(10, 20);
    shot.owner = &thrower;
    shot.screenBound = false;
    shot.direction = {3, 4};
    shot.spawnPoint = {5, 6};
    shot.extraPoint = {7, 8};
    shot.range = 90;
    shot.frame = 2;
    shot.row = 3;
    shot.solid = true;
    Projectile slot;
    slot = shot;
    EXPECT_EQ(slot.owner, &thrower);
    EXPECT_FALSE(slot.screenBound);
    EXPECT_TRUE(slot.direction == shot.direction);
    EXPECT_TRUE(slot.spawnPoint == shot.spawnPoint);
    EXPECT_TRUE(slot.extraPoint == shot.extraPoint);
    // The slot began dead as a default-constructed projectile; the assignment brings it to life.
    EXPECT_FALSE(slot.dead);
    EXPECT_FLOAT_EQ(slot.range, 90);
    EXPECT_EQ(slot.frame, 2);
    EXPECT_EQ(slot.row, 3);
    EXPECT_TRUE(slot.solid);
    EXPECT_EQ(slot.box.x, 10);
}

}  // namespace
