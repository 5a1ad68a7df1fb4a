// The homing missile: its three flight phases, the row and smoke by heading, the turn
// rule's dead centre, blocks solid and not, the cut rules by shooter and phase, the
// player hit, a lost target, and the smoke's rhythm.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/enemies/missile.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// Paints both sheets of the plan. The tests never read a pixel back; they count particles by sheet
// name, so the names in the plan must match those passed to Particles.
constexpr uint32_t kArt = 0xFF4080C0u;
constexpr float kPi = 3.14159265f;

testkit::ArenaPlan SkyPlan() {
    return testkit::ArenaPlan()
        .Size(40, 20)
        .Floor()
        .Player()
        .Monsters(2)
        .Pool("Missile", 8)
        .WideCamera()
        .Art("fx missile.png", 8, 8, kArt)
        .Art("fx explosao peq.png", 8, 8, kArt);
}

// The tests call the missile's Update themselves and run no arena frames, so the dog stays where
// it is put, and an update of 1.0 moves the missile by its whole speed.
struct Sky {
    Arena arena{SkyPlan()};
    Player* body = nullptr;
    Sky() {
        body = arena.Body();
        // Keeps stray hits off the dog's health. A test that wants the dog hurt must set this back
        // to 0 first.
        if (body != nullptr) body->invulnTimer = 1e6f;
    }
    // The dog far off at (x, y), the missile's target.
    Missile* Launch(GenericPoint<float> at, float heading, float straight, float homing, bool through = false,
                    GameObject* owner = nullptr, GenericPoint<float> steer = {19, 8}) {
        // The dog is always the target, so a missile without one has to be placed by hand. In
        // steer, x is the turn in degrees per unit of time and y the speed; a turn of 0 gives a
        // straight line even while homing. Fractions of the position are dropped.
        return arena.Place(Missile(static_cast<int>(at.x), static_cast<int>(at.y), owner, body, steer, heading,
                                   straight, homing, through));
    }
};

// Brings a heading into 0 up to but not including 360, however many turns it has gathered: -10
// becomes 350, and 4.71 radians about 269.9. Screen y grows downwards, so 270 is straight up.
float Degrees(float radians) {
    float d = radians * 180 / kPi;
    while (d < 0) d += 360;
    while (d >= 360) d -= 360;
    return d;
}

TEST(MissileFlight, StraightForFiveThenSteersUntilThirtyThenCoasts) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    sky.body->box.x = 900;
    sky.body->box.y = 150;
    Missile* missile = sky.Launch({300, 200}, 4.71f, 5, 30);
    ASSERT_NE(missile, nullptr);
    std::vector<float> headings;
    for (int i = 0; i < 40; ++i) {
        missile->Update(1.0f);
        headings.push_back(missile->heading);
    }
    // Frames 1 to 5 keep the launch heading; the next 25 turn by 19 degrees each (or
    // weave about the line once they point at the target); after 30 it flies on.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(headings[static_cast<size_t>(i)], 4.71f, 1e-4f) << i;
    // Index 5 is the sixth update, the first that steers: about 269.9 to 288.9. Neither value
    // crosses 360, so a plain difference is enough.
    EXPECT_NEAR(Degrees(headings[5]) - Degrees(headings[4]), 19, 1.0f);
    for (int i = 31; i < 40; ++i) EXPECT_FLOAT_EQ(headings[static_cast<size_t>(i)], headings[30]) << i;
    // While it homed, it came to point at the dog (to the right, a little up).
    const float d = Degrees(headings[30]);
    // Right is 0, so headings a little up lie just below 360 and those a little down just above 0.
    // The accepted range wraps round and needs both halves.
    EXPECT_TRUE(d > 300 || d < 40) << d;
}

struct LookCase {
    float degrees;
    int row;
    int smokeX;
    int smokeY;
};

// Rows go by the nearest eighth of a turn, starting from straight up: 270 gives row 0, 315 row 1,
// 0 row 2. The values 350, 359.9 and -10 all round to 0 and must share row 2.
class MissileLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(MissileLook, TheRowAndTheSmokeFollowTheHeading) {
    const LookCase& c = GetParam();
    const Missile::Look look = Missile::LookFor(c.degrees * kPi / 180, {100, 50});
    EXPECT_EQ(look.row, c.row);
    EXPECT_EQ(look.smoke.x, 100 + c.smokeX);
    EXPECT_EQ(look.smoke.y, 50 + c.smokeY);
}

INSTANTIATE_TEST_SUITE_P(Headings, MissileLook,
                         ::testing::Values(LookCase{0, 2, -8, 0}, LookCase{350, 2, -8, 0}, LookCase{-10, 2, -8, 0},
                                           LookCase{45, 3, -4, -4}, LookCase{90, 4, 0, 0}, LookCase{135, 5, 4, 0},
                                           LookCase{180, 6, 8, 0}, LookCase{225, 7, 4, 4}, LookCase{270, 0, 0, 8},
                                           LookCase{315, 1, -4, 4}, LookCase{359.9f, 2, -8, 0}));

TEST(MissileFlight, ATargetRightBehindItTurnsItNotAtAll) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    // Heading right, the dog exactly behind on the same line of centres.
    sky.body->box = {100, 204, 8, 8};
    // With a straight time of 0 the steering already acts in this first update, so an unchanged
    // heading comes from the turn rule and not from the straight phase.
    Missile* missile = sky.Launch({300, 200}, 0, 0, 30);
    ASSERT_NE(missile, nullptr);
    missile->Update(1.0f);
    EXPECT_FLOAT_EQ(missile->heading, 0);
    EXPECT_FLOAT_EQ(missile->box.x, 308);
}

TEST(MissileBlocks, ThroughBlocksUntilItsHomingEndsThenTheFirstSolidBlockStopsIt) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    sky.body->box = {600, 100, 8, 16};
    // Six walls 16 wide with gaps of 16, from x 340 to 516. They span y 80 to 144, across the
    // missile's line at 100, and its turn of 0 keeps it on that line.
    for (int i = 0; i < 6; ++i) sky.arena.Wall({340.0f + 32 * static_cast<float>(i), 80, 16, 64});
    // Straight right through the walls; the homing ends after 3 units.
    Missile* missile = sky.Launch({300, 100}, 0, 0, 3, true, nullptr, {0, 8});
    ASSERT_NE(missile, nullptr);
    for (int i = 0; i < 4 && !missile->IsDead(); ++i) missile->Update(1.0f);
    EXPECT_FALSE(missile->IsDead());
    // Four updates at speed 8 bring it to 332.
    EXPECT_GT(missile->box.x, 330);
    for (int i = 0; i < 10 && !missile->IsDead(); ++i) missile->Update(1.0f);
    EXPECT_TRUE(missile->IsDead());
    EXPECT_EQ(sky.arena.Particles("fx explosao peq.png").size(), 1u);
    EXPECT_LT(missile->box.x, 420);
}

TEST(MissileBlocks, OnlySolidBlocksStopIt) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    sky.body->box = {600, 100, 8, 16};
    // A platform no one stands on is not solid. Fifteen updates take the missile from 300 to 420,
    // past the platform's right edge at 394, although it was launched without leave to pass
    // through blocks.
    sky.arena.Platform({330, 80, 64, 64});
    Missile* missile = sky.Launch({300, 100}, 0, 50, 60, false, nullptr, {0, 8});
    ASSERT_NE(missile, nullptr);
    for (int i = 0; i < 15; ++i) missile->Update(1.0f);
    EXPECT_FALSE(missile->IsDead());
    sky.arena.Wall({430, 80, 16, 64});
    for (int i = 0; i < 3; ++i) missile->Update(1.0f);
    EXPECT_TRUE(missile->IsDead());
}

// The dog's slash (1) or a touch (0), by who fired it and its phase.
struct CutCase {
    const char* name;
    bool monsterOwner;
    float straight;
    int amount;
    bool explodes;
};

// No update runs before the hit, so the straight time alone sets the phase: 5 is still straight, 0
// already homing. A touch sets off even a fresh missile, while a slash leaves one without an owner
// whole in both phases.
class MissileCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(MissileCut, TheDogCutsOnlyAMonstersMissileAfterItsStraightPhase) {
    const CutCase& c = GetParam();
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    GameObject* owner = c.monsterOwner ? sky.arena.Monster({400, 300, 12, 24}) : nullptr;
    Missile* missile = sky.Launch({300, 200}, 0, c.straight, 30, false, owner);
    ASSERT_NE(missile, nullptr);
    missile->NotifyDamage(sky.body, c.amount);
    EXPECT_EQ(missile->IsDead(), c.explodes);
    EXPECT_EQ(sky.arena.sim.record.Played("tolvanu:hit9.wav"), c.explodes ? 1 : 0);
    EXPECT_EQ(sky.arena.Particles("fx explosao peq.png").size(), c.explodes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Owners, MissileCut,
                         ::testing::Values(CutCase{"FreshMonsters", true, 5, 1, false},
                                           CutCase{"HomingMonsters", true, 0, 1, true},
                                           CutCase{"FreshMonstersTouched", true, 5, 0, true},
                                           CutCase{"SceneFresh", false, 5, 1, false},
                                           CutCase{"SceneHoming", false, 0, 1, false}),
                         [](const auto& info) { return info.param.name; });

TEST(MissileHit, OnTheDogItHurtsForFourAndExplodes) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    sky.body->invulnTimer = 0;
    // One update carries the missile from 300 to 308, far enough to overlap the dog at 316.
    sky.body->box = {316, 200, 8, 16};
    Missile* missile = sky.Launch({300, 200}, 0, 5, 30);
    ASSERT_NE(missile, nullptr);
    missile->Update(1.0f);
    EXPECT_TRUE(missile->IsDead());
    EXPECT_EQ(sky.body->hp, 16);
    EXPECT_EQ(sky.arena.Particles("fx explosao peq.png").size(), 1u);
}

TEST(MissileHit, ALostOrDeadTargetEndsItWithoutABurst) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    Missile* missile = sky.Launch({300, 200}, 0, 5, 30);
    // Placed directly because Launch would give it the dog as target.
    Missile* orphan = sky.arena.Place(Missile(300, 100, nullptr, nullptr, {19, 8}, 0, 5, 30, false));
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(orphan, nullptr);
    // No health left counts as a lost target, the same as none at all.
    sky.body->hp = 0;
    missile->Update(1.0f);
    orphan->Update(1.0f);
    EXPECT_TRUE(missile->IsDead());
    EXPECT_TRUE(orphan->IsDead());
    EXPECT_TRUE(sky.arena.Particles("fx explosao peq.png").empty());
}

TEST(MissileFlight, PuffsSmokeAtLaunchAndEveryFiveUnits) {
    Sky sky;
    ASSERT_NE(sky.body, nullptr);
    sky.body->box = {100, 20, 8, 16};
    Missile* missile = sky.Launch({300, 200}, 4.71f, 50, 60, false, nullptr, {0, 2});
    ASSERT_NE(missile, nullptr);
    int puffs = 0;
    for (int i = 0; i < 20; ++i) {
        // Compares counts around a single update, so this counts updates that puffed, not
        // particles.
        const size_t before = sky.arena.Particles("fx missile.png").size();
        missile->Update(1.0f);
        if (sky.arena.Particles("fx missile.png").size() > before) ++puffs;
    }
    // Twenty units at one puff in five.
    EXPECT_EQ(puffs, 4);
    // The launch may play either of two sounds, so only their sum is fixed.
    const int launches =
        sky.arena.sim.record.Played("tolvanu:hit5.wav") + sky.arena.sim.record.Played("tolvanu:hit3.wav");
    EXPECT_EQ(launches, 1);
}

}  // namespace
