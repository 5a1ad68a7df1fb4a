// The pulling and pushing creature: the cone's edges, reach and strength by kind and
// facing, the distance that wakes it, its cycle through the real loop, and its hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/succinator.h"
#include "game/save/score.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and a pool for the swallowing creatures.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Succinator", 8)
        .Art("fx explosao peq.png", 8, 8, kArt);
}

// Built at (100, 100): facing left the box is (100, 84, 24, 20) and the cone's origin
// (120, 92); facing right the box is (104, 84, 24, 20) and the origin (108, 92).
struct ConeCase {
    const char* name;
    int facing;
    bool spits;
    GenericRect<float> player;
    float push;
};

const ConeCase kCones[] = {
    // Straight ahead and near: full strength, towards the creature or away by kind.
    {"leftSwallowsNear", 1, false, {92, 84, 8, 16}, 4.8f},
    {"leftSpitsNear", 1, true, {92, 84, 8, 16}, -4.8f},
    {"rightSwallowsNear", 0, false, {128, 84, 8, 16}, -4.8f},
    {"rightSpitsNear", 0, true, {128, 84, 8, 16}, 4.8f},
    // The nearest point 128 ahead is in reach, 129 not; the centre 132 away gives 0.3.
    {"left128", 1, false, {-16, 84, 8, 16}, 1.2f},
    {"left129", 1, false, {-17, 84, 8, 16}, 0},
    {"right128", 0, true, {236, 84, 8, 16}, 1.2f},
    {"right129", 0, true, {237, 84, 8, 16}, 0},
    // The centre 100 ahead: e^(1 - (100/140)^2) - 1.
    {"rightMidway", 0, true, {204, 84, 8, 16}, 2.52793f},
    {"rightCentre130", 0, true, {234, 84, 8, 16}, 1.2f},
    // Nearest points 100 ahead and 19 or 20 off the axis: 10.8 degrees is in, 11.3 out.
    {"leftAbove191In", 1, false, {12, 57, 8, 16}, 2.03312f},
    {"leftAbove191Out", 1, false, {12, 56, 8, 16}, 0},
    {"leftBelow169In", 1, false, {12, 111, 8, 16}, 2.03312f},
    {"leftBelow169Out", 1, false, {12, 112, 8, 16}, 0},
    {"rightAbove349In", 0, false, {208, 57, 8, 16}, -2.03312f},
    {"rightAbove349Out", 0, false, {208, 56, 8, 16}, 0},
    {"rightBelow11In", 0, false, {208, 111, 8, 16}, -2.03312f},
    {"rightBelow11Out", 0, false, {208, 112, 8, 16}, 0},
    // A box over the origin is at angle 0: ahead facing right, behind facing left.
    {"rightOverOrigin", 0, false, {104, 88, 8, 16}, -4.8f},
    {"leftOverOrigin", 1, false, {116, 88, 8, 16}, 0},
    {"rightBehind", 0, true, {60, 84, 8, 16}, 0},
};

class SuccinatorCone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(SuccinatorCone, PushesOnlyInsideItsCone) {
    const ConeCase& c = GetParam();
    const Succinator creature(100, 100, c.facing, c.spits, 16);
    EXPECT_NEAR(creature.ConePush(c.player), c.push, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(EdgesAndKinds, SuccinatorCone, ::testing::ValuesIn(kCones),
                         [](const auto& info) { return std::string(info.param.name); });

struct BuildCase {
    int facing;
    GenericRect<float> box;
    int drawOffsetX;
};

TEST(SuccinatorBuild, StandsInItsCellByFacing) {
    for (const BuildCase& c : {BuildCase{1, {100, 84, 24, 20}, 6}, BuildCase{0, {104, 84, 24, 20}, 2}}) {
        const Succinator creature(100, 100, c.facing, false, 16);
        EXPECT_EQ(creature.box, c.box);
        EXPECT_EQ(creature.drawOffsetX, c.drawOffsetX);
        EXPECT_EQ(creature.hp, 6);
        EXPECT_FALSE(creature.hurtsOnContact);
        EXPECT_TRUE(creature.solid);
        EXPECT_FLOAT_EQ(creature.cycleCount, 0);
    }
}

// On the floor at (48, 144) facing left: the box (48, 128, 24, 20), centred at (60, 138).
class SuccinatorPlaced : public ::testing::Test {
protected:
    void SetUp() override {
        creature = arena.Place(Succinator(48, 144, 1, false, 16));
        ASSERT_NE(creature, nullptr);
        body = arena.sim.Body();
        ASSERT_NE(body, nullptr);
    }
    void Behave() {
        float vx = 1;
        float vy = 0;
        creature->MyBehavior(0.1f, vx, vy);
        EXPECT_EQ(vx, 0);
    }

    Arena arena{Range()};
    Succinator* creature = nullptr;
    Player* body = nullptr;
};

TEST_F(SuccinatorPlaced, WakesWithThePlayerAt200AndNotAt200AndAHalf) {
    arena.PlaceBody(60 + 200.5f - 4, 130);
    Behave();
    EXPECT_EQ(creature->state, Succinator::StateRest);
    arena.PlaceBody(60 + 200 - 4, 130);
    Behave();
    EXPECT_EQ(creature->state, Succinator::StateOpening);
    EXPECT_EQ(creature->row, 1);
    EXPECT_FLOAT_EQ(creature->behaviourTimer, 5 - 0.1f);
}

// Opening 5.0, opened 5.1, active 20 x 1.6 = 32.0, closing 2.4, closed 2.0, then a
// rest of 10; the cone pulls the dog while the phase is active.
TEST_F(SuccinatorPlaced, RunsItsCycleThroughTheLoop) {
    body->invulnTimer = 1e6f;
    std::vector<std::pair<int, float>> phases;
    float clock = 0;
    float strongestPull = 0;
    int lastKey = -1;
    for (int i = 0; i < 650; ++i) {
        arena.sim.Frame({}, 0.1f);
        clock += 0.1f;
        const int key = creature->state * 10 + creature->row;
        if (key != lastKey) phases.push_back({key, clock});
        lastKey = key;
        strongestPull = std::max(strongestPull, body->pushX);
    }
    const std::vector<int> order = {70, 91, 82, 73, 104, 9995, 70};
    ASSERT_GE(phases.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(phases[i].first, order[i]) << i;
    // The opening starts once the drift of its first 1.5 units is over.
    EXPECT_NEAR(phases[1].second, 1.5f, 0.15f);
    const float lengths[] = {5.0f, 5.1f, 32.0f, 2.4f, 2.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(phases[i + 2].second - phases[i + 1].second, lengths[i], 0.3f) << i;
    // Facing left and swallowing: towards the creature, to the right.
    EXPECT_NEAR(strongestPull, 4.8f, 1e-4f);
    // It rested 10 before it could open again.
    if (phases.size() > order.size()) {
        EXPECT_GE(phases[7].second - phases[6].second, 10.0f - 0.15f);
    }
}

TEST_F(SuccinatorPlaced, SlashesCostItHitPointsButNeverThePhase) {
    creature->state = Succinator::StateOpened;
    creature->row = 2;
    creature->NotifyDamage(body, kCounterHit);
    EXPECT_EQ(creature->hp, 6);
    creature->NotifyDamage(body, 1);
    EXPECT_EQ(creature->hp, 5);
    EXPECT_EQ(creature->state, Succinator::StateOpened);
    EXPECT_EQ(creature->row, 2);
    EXPECT_FLOAT_EQ(creature->knockback, 3.0f);
}

// Every slash of the dog that lands on it is heard: the hit's knock, as for any monster
// whose hits are not silent, never the slash into the air; its last one kills it.
TEST_F(SuccinatorPlaced, EachSlashOnItPlaysTheHitSound) {
    EXPECT_FALSE(creature->silentHit);
    body = arena.PlaceBody(76, 132);
    body->facing = body->wantFacing = 1;  // towards it
    body->invulnTimer = 1e6f;
    arena.sim.Frames(3);
    int landed = 0;
    for (int slash = 0; slash < 12 && !creature->IsDead(); ++slash) {
        const int hp = creature->hp;
        arena.sim.Frame({ActionAttack}, 0.25f);
        arena.sim.Frames(12, {}, 0.25f);
        if (creature->hp < hp) ++landed;
    }
    EXPECT_TRUE(creature->IsDead());
    EXPECT_EQ(landed, 6);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 6);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hitair.wav"), 0);
}

TEST_F(SuccinatorPlaced, SixSlashesLeaveTwoHalvesAndABurst) {
    const auto before = g_score.GetLocalScore();
    for (int i = 0; i < 6; ++i) creature->NotifyDamage(body, 1);
    EXPECT_TRUE(creature->IsDead());
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    const auto halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0]->column, 1);
    EXPECT_EQ(halves[1]->column, 0);
    for (const HalfDead* half : halves) {
        EXPECT_EQ(half->row, 9);
        EXPECT_TRUE(half->big);
        EXPECT_FLOAT_EQ(half->box.x, 46);
        EXPECT_FLOAT_EQ(half->box.y, 124);
    }
    const auto bursts = arena.Particles("fx explosao peq.png");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(bursts[0]->box.x, 52);
    EXPECT_FLOAT_EQ(bursts[0]->box.y, 132);
}

}  // namespace
