// The rotated-rectangle overlap test, and the script-facing object accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "objects/collision.h"
#include "objects/gameobject.h"

namespace {

using Rect = GenericRect<float>;

// Angles are in radians and each rectangle turns about its own centre.
struct TurnedRow {
    const char* name;
    Rect a, b;
    float angleA, angleB;
    bool colliding;
};

TEST(IsColliding, SeparatingAxes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float sixth = 0.5235988f;
    // Turned by a sixth of pi, the long box swings its right end down onto the small one; turned
    // the other way, it swings clear. The square's right side is at 2, short of 2.3, but as a
    // diamond its tip reaches 1 + 1.414 = 2.414. Touching is no overlap here, and neither is
    // anything without a positive area.
    const TurnedRow rows[] = {
        {"touching along x", {0, 0, 10, 10}, {10, 0, 5, 5}, 0, 0, false},
        {"overlapping", {0, 0, 10, 10}, {9.5f, 0, 5, 5}, 0, 0, true},
        {"touching along y", {0, 0, 10, 10}, {0, 10, 5, 5}, 0, 0, false},
        {"touching at a corner", {0, 0, 10, 10}, {10, 10, 5, 5}, 0, 0, false},
        {"inside", {0, 0, 10, 10}, {2, 2, 1, 1}, 0, 0, true},
        {"identical", {3, 4, 5, 6}, {3, 4, 5, 6}, 0, 0, true},
        {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, 0, 0, false},
        {"turned toward", {0, 0, 4, 1}, {3.4f, 1.2f, 0.4f, 0.4f}, sixth, 0, true},
        {"turned away", {0, 0, 4, 1}, {3.4f, 1.2f, 0.4f, 0.4f}, -sixth, 0, false},
        {"diamond reaches", {0, 0, 2, 2}, {2.3f, 0.5f, 1, 1}, 0.7853982f, 0, true},
        {"square does not", {0, 0, 2, 2}, {2.3f, 0.5f, 1, 1}, 0, 0, false},
        {"no width", {0, 0, 0, 10}, {-5, 0, 20, 20}, 0, 0, false},
        {"no height", {0, 5, 10, 0}, {-5, 0, 20, 20}, 0, 0, false},
        {"other without area", {-5, 0, 20, 20}, {0, 0, 0, 0}, 0, 0, false},
        {"negative size", {5, 5, -3, 4}, {0, 0, 20, 20}, 0, 0, false},
        {"not a number", {nan, 0, 10, 10}, {0, 0, 20, 20}, 0, 0, false},
        {"angle not a number", {0, 0, 10, 10}, {0, 0, 20, 20}, nan, 0, false},
    };
    for (const TurnedRow& row : rows) {
        Rect a = row.a;
        Rect b = row.b;
        EXPECT_EQ(Collision::IsColliding(a, b, row.angleA, row.angleB), row.colliding) << row.name;
        // The answer may not depend on which rectangle comes first, provided each angle moves
        // along with its own.
        EXPECT_EQ(Collision::IsColliding(b, a, row.angleB, row.angleA), row.colliding) << row.name << ", swapped";
        // Compared as bytes because a row holding NaN would not equal itself under ==.
        EXPECT_EQ(std::memcmp(&a, &row.a, sizeof a), 0) << "read, never changed";
    }
}

TEST(IsColliding, UnturnedItIsTheStrictBoxTest) {
    // The fixed seed repeats the same sequence on every run, so a failing pair can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-20, 20);
    // Sizes start at a quarter pixel. The plain comparison below would accept a box of no width
    // inside another, while IsColliding refuses it.
    std::uniform_int_distribution<int> size(1, 12);
    for (int i = 0; i < 2000; ++i) {
        // Quarter pixels keep every sum exact, so touching stays touching.
        Rect a{coordinate(random) / 4.0f, coordinate(random) / 4.0f, size(random) / 4.0f, size(random) / 4.0f};
        Rect b{coordinate(random) / 4.0f, coordinate(random) / 4.0f, size(random) / 4.0f, size(random) / 4.0f};
        const bool strict = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        ASSERT_EQ(Collision::IsColliding(a, b, 0, 0), strict)
            << a.x << "," << a.y << "," << a.w << "," << a.h << " / " << b.x << "," << b.y << "," << b.w << "," << b.h;
    }
}

TEST(GameObjectAccessors, SettersStoreValuesUnchanged) {
    GameObject object;
    EXPECT_EQ(object.GetBox(), (Rect{0, 0, 0, 0}));
    object.SetBox({1, 2, 3, 4});
    object.SetX(-7.5f);
    object.SetHeight(-1);
    object.SetWidth(0);
    // Nothing is clamped: zero width and negative height are stored as given, and y keeps the
    // value from SetBox.
    EXPECT_EQ(object.GetBox(), (Rect{-7.5f, 2, 0, -1}));
    EXPECT_EQ(object.GetY(), 2);
    object.SetSolid(true);
    EXPECT_TRUE(object.GetSolid());
    GameObject other;
    // The reference stays the same from call to call and differs between objects.
    EXPECT_EQ(object.GetMyRef(), object.GetMyRef());
    EXPECT_NE(object.GetMyRef(), other.GetMyRef());
}

}  // namespace
