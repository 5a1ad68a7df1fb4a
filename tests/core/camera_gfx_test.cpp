/*
 * Checks the static camera's arithmetic rule by rule: each case places a target or sets fields,
 * makes follow, resize or conversion calls and reads back the resulting rectangles. RealPos holds
 * the view in floats, pos is its whole-number drawing copy, to which Update adds the nudge, and
 * EffectArea and UpdateArea are larger whole-number rectangles around the same view. All of this
 * is shared static state, so the fixture first restores a 160 by 144 view at the origin with
 * margins of 64.
 */
#include <gtest/gtest.h>

#include "core/camera.h"
#include "objects/gameobject.h"

namespace {

class Box : public GameObject {
public:
    Box(float x, float y, float w, float h) {
        OBJ_REGISTER(Box);
        box = GenericRect<float>{x, y, w, h};
    }
};

class CameraTest : public ::testing::Test {
protected:
    // Following null drops the object but leaves Smooth alone, so Smooth needs its own reset. The
    // last two arguments of Initiate are the margins per side of EffectArea and UpdateArea, in
    // that order.
    void SetUp() override {
        Camera::Follow(static_cast<GameObject*>(nullptr), false);
        Camera::Smooth = false;
        Camera::speed = 12;
        Camera::UseLimits = false;
        Camera::Offset_x = Camera::Offset_y = 0;
        Camera::Initiate(GenericRect<float>{0, 0, 160, 144}, 64, 64);
    }
};

TEST_F(CameraTest, SnapCentresTheViewOnTheFocusAndAddsTheNudgeToTheDrawingView) {
    Box player(10, 20, 16, 32);
    Camera::Follow(&player, false);
    Camera::Offset_x = 2;
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, -62);
    EXPECT_FLOAT_EQ(Camera::RealPos.y, -36);
    EXPECT_EQ(Camera::pos.x, -60);
    EXPECT_EQ(Camera::pos.y, -36);
    EXPECT_EQ(Camera::EffectArea.x, -126);
    EXPECT_EQ(Camera::UpdateArea.y, -100);
    EXPECT_EQ(Camera::EffectArea.w, 160 + 128);
}

TEST_F(CameraTest, GlideMovesOneSpeedStepPerUpdateThenSnapsOnceCloser) {
    // View centre (80, 72); target centre 100 pixels to the right.
    GenericRect<float> target{179, 71, 2, 2};
    Camera::Follow(&target, true);
    // Eight steps of 12 bring the corner to 96. The remaining 4 is less than a step, so the ninth
    // update lands on 100 instead of overshooting to 108.
    const float expected[] = {12, 24, 36, 48, 60, 72, 84, 96, 100};
    for (float shift : expected) {
        Camera::Update(1);
        EXPECT_NEAR(Camera::RealPos.x, shift, 1e-3) << "after shift " << shift;
        EXPECT_NEAR(Camera::RealPos.y, 0, 1e-3);
    }
}

TEST_F(CameraTest, GlideAtSpeedZeroStaysButRefreshesTheAreas) {
    GenericRect<float> target{500, 500, 10, 10};
    Camera::Follow(&target, true);
    Camera::speed = 0;
    Camera::Offset_y = 3;
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    EXPECT_FLOAT_EQ(Camera::RealPos.y, 0);
    EXPECT_EQ(Camera::EffectArea.x, -64);
    EXPECT_EQ(Camera::pos.y, 3);
}

TEST_F(CameraTest, LimitsClampTheCornerAndTheMaximumWins) {
    struct Row {
        float minX, minY, maxX, maxY;
        GenericRect<float> target;  // puts the corner at target centre - (80, 72)
        float x, y;
    };
    // The lower limit is applied first and the upper one last. In the third row the corner starts
    // at -300 - 80 = -380, is raised to 10 and then lowered to 5.
    const Row rows[] = {
        {0, 0, 100, 50, {60, 142, 0, 0}, 0, 50},   // corner (-20, 70)
        {10, 0, 5, 500, {300, 72, 0, 0}, 5, 0},    // min above max: x is 5
        {10, 0, 5, 500, {-300, 72, 0, 0}, 5, 0},
    };
    for (const Row& row : rows) {
        Camera::LockLimits(row.minX, row.minY, row.maxX, row.maxY);
        EXPECT_TRUE(Camera::UseLimits);
        Camera::UpdateByPos(row.target, 1);
        EXPECT_FLOAT_EQ(Camera::RealPos.x, row.x);
        EXPECT_FLOAT_EQ(Camera::RealPos.y, row.y);
    }
}

TEST_F(CameraTest, AreasAndDrawingViewTruncateTowardZero) {
    // The view corner is -62.7 and the area corner -62.7 - 64 = -126.7; rounding down would give
    // -63 and -127.
    GenericRect<float> target{-62.7f + 80, 72, 0, 0};
    Camera::Follow(&target, false);
    Camera::Update(1);
    EXPECT_NEAR(Camera::RealPos.x, -62.7, 1e-4);
    EXPECT_EQ(Camera::pos.x, -62);
    EXPECT_EQ(Camera::EffectArea.x, -126);
}

TEST_F(CameraTest, WithoutTargetOnlyTheAreaCornersMoveByHalfTheMargins) {
    Camera::Initiate(GenericRect<float>{40, 30, 160, 144}, 64, 32);
    EXPECT_EQ(Camera::EffectArea.x, 40);  // Initiate leaves the corners on the view
    EXPECT_EQ(Camera::EffectArea.w, 160 + 128);
    EXPECT_EQ(Camera::UpdateArea.h, 144 + 64);
    // Without a target only half of each margin comes off the corner: 40 - 32 = 8, 30 - 32 = -2
    // and 40 - 16 = 24.
    Camera::Update(1);
    EXPECT_EQ(Camera::EffectArea.x, 8);
    EXPECT_EQ(Camera::EffectArea.y, -2);
    EXPECT_EQ(Camera::UpdateArea.x, 24);
    EXPECT_EQ(Camera::pos.x, 40);
}

TEST_F(CameraTest, FollowingNullDropsTheTargetAndKeepsSmooth) {
    Box player(300, 300, 10, 10);
    Camera::Follow(&player, true);
    Camera::Follow(static_cast<GameObject*>(nullptr), false);
    EXPECT_EQ(Camera::focus, nullptr);
    EXPECT_TRUE(Camera::Smooth);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    EXPECT_EQ(Camera::EffectArea.x, -32);
}

TEST_F(CameraTest, FollowedRectangleIsReadThroughItsPointerEveryUpdate) {
    GenericRect<float> target{80, 72, 0, 0};
    Camera::Follow(&target, false);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    target.x = 100;
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 20);
}

TEST_F(CameraTest, ResizeKeepsCornersAndGivesTheSameAreasTwice) {
    Camera::RealPos.x = 12.5f;
    Camera::Offset_x = 4;
    for (int i = 0; i < 2; ++i) {
        // The areas are rebuilt from the new size plus both margins, 320 + 2 * 64, not widened
        // from their last value, so a second call changes nothing.
        Camera::Resize(GenericPoint<float>(320.9f, 288));
        EXPECT_FLOAT_EQ(Camera::RealPos.w, 320);
        EXPECT_EQ(Camera::EffectArea.w, 320 + 128);
        EXPECT_EQ(Camera::UpdateArea.h, 288 + 128);
        EXPECT_EQ(Camera::pos.x, 12);  // no nudge
        EXPECT_EQ(Camera::pos.w, 320);
    }
}

TEST_F(CameraTest, AdjustPositionIsRelativeToTheViewWithoutTheNudge) {
    Camera::RealPos.x = 10.5f;
    Camera::RealPos.y = -4;
    Camera::Offset_x = 7;
    // The difference is cut only at the end: 20 - 10.5 = 9.5 gives 9, and below, 10 - 10.5 + 0.2 =
    // -0.3 gives 0.
    EXPECT_EQ(Camera::AdjustPosition(GenericRect<float>{20, 0, 5, 5}), GenericPoint<int>(9, 4));
    EXPECT_EQ(Camera::AdjustPosition(GenericPoint<float>(10, 0), 0.2f, 1), GenericPoint<int>(0, 5));
    EXPECT_EQ(Camera::AdjustPosition(Circle(30, 6, 2)), GenericPoint<int>(19, 10));
}

}  // namespace
