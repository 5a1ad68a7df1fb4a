// The wolf's blade: its way points, the steering loop, the spiral, its end and its hits.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfarena.h"
#include "objects/poolmanager.h"

namespace {

using testkit::LevelSim;
using wolftest::StartWolf;
using wolftest::Wolf;

constexpr double kDegree = 3.14159265 / 180;

struct PointsCase {
    int kind;
    float heading;
    // In visiting order, from the throw at (100, 100).
    std::vector<std::pair<float, float>> visits;
};

class BladeWayPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(BladeWayPoints, LoopAroundTheThrowToItsSide) {
    const PointsCase& c = GetParam();
    const Chakramwolf blade(100, 100, c.kind, nullptr);
    EXPECT_FALSE(blade.dead);
    EXPECT_EQ(blade.box.w, 4);
    EXPECT_EQ(blade.box.h, 4);
    EXPECT_EQ(blade.speed, 20);
    EXPECT_EQ(blade.range, 9999);
    EXPECT_TRUE(blade.screenBound);
    EXPECT_EQ(blade.angle, c.heading);
    EXPECT_EQ(blade.heading, c.heading);
    ASSERT_EQ(blade.wayPointCount, 5);
    for (int i = 0; i < 5; ++i) {
        const GenericPoint<float>& p = blade.wayPoints[4 - i];
        EXPECT_EQ(p.x, c.visits[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(p.y, c.visits[static_cast<size_t>(i)].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BladeWayPoints,
    ::testing::Values(PointsCase{0, 0, {{196, 100}, {228, 132}, {180, 196}, {116, 116}, {116, 4}}},
                      PointsCase{1, 3.14f, {{8, 100}, {-8, 132}, {24, 196}, {104, 116}, {104, 4}}},
                      PointsCase{3, 0, {{8, 100}, {-8, 132}, {24, 196}, {104, 116}, {104, 4}}}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

// A blade in the level at a point of the view, flying until the test holds.
class BladeFlight : public ::testing::Test {
protected:
    void SetUp() override { StartWolf(w); }
    Chakramwolf* Throw(float vx, float vy, Chakramwolf blade) {
        blade.box.x = blade.spawnPoint.x = static_cast<float>(Camera::pos.x) + vx;
        blade.box.y = blade.spawnPoint.y = static_cast<float>(Camera::pos.y) + vy;
        for (GenericPoint<float>& p : blade.wayPoints) {
            p.x += blade.box.x - 100;
            p.y += blade.box.y - 100;
        }
        return static_cast<Chakramwolf*>(w.Pools().AddInstance(blade));
    }
    LevelSim w{wolftest::kLevelFile};
};

// Off it goes at 20 a unit, nearly straight at its first point, turning in whole degrees
// down through 0 to just below 360; the point drops once the centre is within 16.
TEST_F(BladeFlight, HeadsForItsFirstPointAndDropsItWithin16) {
    Chakramwolf* blade = Throw(10, 50, Chakramwolf(100, 100, 0, nullptr));
    ASSERT_NE(blade, nullptr);
    const float x = blade->box.x;
    const GenericPoint<float> first = blade->wayPoints[4];
    w.Frame({}, 0.1f);
    EXPECT_NEAR(blade->angle, 357.5 * kDegree, 1e-4);
    EXPECT_NEAR(blade->box.x - x, 20 * 0.1 * std::cos(357.5 * kDegree), 1e-3);
    auto gap = [&] {
        const double dx = first.x - (blade->box.x + 2);
        const double dy = first.y - (blade->box.y + 2);
        return std::sqrt(dx * dx + dy * dy);
    };
    // The test is made before the frame's move: on the gap the last frame left.
    std::vector<double> gaps = {gap()};
    while (blade->wayPointCount == 5 && !blade->IsDead()) {
        gaps.push_back(gap());
        w.Frame({}, 0.1f);
    }
    EXPECT_EQ(blade->wayPointCount, 4);
    ASSERT_GE(gaps.size(), 3u);
    EXPECT_LE(gaps.back(), 16);
    EXPECT_GT(gaps[gaps.size() - 2], 16);
}

// It visits all five points, each in turn, and then leaves the area above.
TEST_F(BladeFlight, SweepsTheLoopAndLeavesUpwards) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Chakramwolf* blade = Throw(kind == 0 ? 10 : 150, 40, Chakramwolf(100, 100, kind, nullptr));
        ASSERT_NE(blade, nullptr);
        int count = blade->wayPointCount;
        int frames = 0;
        while (!blade->IsDead() && frames++ < 2000) {
            w.Frame({}, 0.1f);
            if (blade->IsDead()) break;
            EXPECT_GE(blade->wayPointCount, count - 1) << "one point at a time";
            count = blade->wayPointCount;
        }
        EXPECT_TRUE(blade->IsDead());
        EXPECT_EQ(count, 0);
        EXPECT_LT(blade->box.y, static_cast<float>(Camera::UpdateArea.y) + 1) << "it left above";
    }
}

struct SpiralCase {
    int spinSide;
    float spin;
};

class BladeSpiral : public ::testing::TestWithParam<SpiralCase> {};

TEST_P(BladeSpiral, SpeedsUpAndCurvesToItsSide) {
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    const float x = static_cast<float>(Camera::pos.x) + 80;
    const float y = static_cast<float>(Camera::pos.y) + 70;
    auto* blade = static_cast<Chakramwolf*>(w.Pools().AddInstance(
        Chakramwolf(static_cast<int>(x), static_cast<int>(y), nullptr, 1.0f, GetParam().spinSide)));
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->speed, 5);
    EXPECT_EQ(blade->kind, Chakramwolf::kRadial);
    EXPECT_EQ(blade->spin, GetParam().spin);
    w.Frame({}, 1.0f);
    EXPECT_FLOAT_EQ(blade->angle, 1.0f + GetParam().spin);
    EXPECT_FLOAT_EQ(blade->speed, 8.2f);
    // Cut short: 10 units would take it off the view.
    blade->box.x = x;
    blade->box.y = y;
    for (int i = 0; i < 9; ++i) {
        w.Frame({}, 1.0f);
        blade->box.x = x;
        blade->box.y = y;
    }
    EXPECT_NEAR(blade->speed, 37.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sides, BladeSpiral,
                         ::testing::Values(SpiralCase{1, -0.25f}, SpiralCase{0, 0.25f}, SpiralCase{2, 0.25f}),
                         [](const auto& info) { return "Side" + std::to_string(info.param.spinSide); });

struct EdgeCase {
    const char* name;
    float past;  // the blade's left beyond the view's right edge
    bool deadAfterOne;
};

class BladeViewEdge : public ::testing::TestWithParam<EdgeCase> {};

// Tested before the move: a blade touching the view lives one more frame.
TEST_P(BladeViewEdge, EndsOnceWhollyOutsideTheView) {
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    const float x = static_cast<float>(Camera::pos.x + Camera::pos.w) + GetParam().past;
    const float y = static_cast<float>(Camera::pos.y) + 60;
    auto* blade = static_cast<Chakramwolf*>(w.Pools().AddInstance(Chakramwolf(0, 0, nullptr, 0.0f, 0)));
    ASSERT_NE(blade, nullptr);
    blade->box.x = x;
    blade->box.y = y;
    blade->spawnPoint = {x, y};
    // The camera must not move under it.
    const GenericRect<int> view = Camera::pos;
    w.Frame({}, 0.1f);
    ASSERT_EQ(Camera::pos.x, view.x);
    EXPECT_EQ(blade->dead, GetParam().deadAfterOne);
    EXPECT_GT(blade->box.x, x) << "it moved all the same";
}

INSTANTIATE_TEST_SUITE_P(Edges, BladeViewEdge,
                         ::testing::Values(EdgeCase{"Touching", 0, false}, EdgeCase{"Beyond", 0.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A point inside the blade's turning circle (16 across and 32 down from a blade flying
// left, 45 away, where the left loop's second point lies) would be circled for ever,
// and the wolf waits for its blade: a full turn without reaching it gives it up.
TEST_F(BladeFlight, GivesUpAPointItWouldCircleForEver) {
    Chakramwolf thrown(100, 100, 1, nullptr);
    thrown.wayPoints[0] = {84, 132};
    thrown.wayPointCount = 1;
    Chakramwolf* blade = Throw(100, 40, thrown);
    ASSERT_NE(blade, nullptr);
    float least = 1e9f;
    for (int frame = 0; frame < 400 && blade->wayPointCount == 1; ++frame) {
        w.Frame({}, 0.1f);
        const float dx = blade->wayPoints[0].x - (blade->box.x + 2);
        const float dy = blade->wayPoints[0].y - (blade->box.y + 2);
        least = std::min(least, std::sqrt(dx * dx + dy * dy));
    }
    EXPECT_GT(least, 16) << "it never came within reach";
    EXPECT_EQ(blade->wayPointCount, 0);
    EXPECT_LE(blade->turned, 0.01f);
}

// Four in its thrower's name; the dog's slash leaves it as it was.
TEST(BladeHits, HurtTheDogForFourAndShrugOffItsSlash) {
    LevelSim w{wolftest::kLevelFile};
    StartWolf(w);
    w.shielded = false;
    Player* body = w.Body();
    const int hp = body->hp;
    auto* blade = static_cast<Chakramwolf*>(w.Pools().AddInstance(
        Chakramwolf(static_cast<int>(body->box.x), static_cast<int>(body->box.y) + 4, Wolf(w), 0.0f, 0)));
    ASSERT_NE(blade, nullptr);
    blade->NotifyDamage(body, 1);
    EXPECT_FALSE(blade->IsDead());
    w.Frame({}, 0.1f);
    EXPECT_EQ(body->hp, hp - 4);
    EXPECT_FALSE(blade->IsDead()) << "it flies on";
}

}  // namespace
