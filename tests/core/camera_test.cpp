// The camera's follow step, limits, areas and the nudge of the drawing view.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "objects/gameobject.h"
#include "objects/spp.h"
#include "support/standins.h"

namespace {

class CameraTest : public testing::Test {
protected:
    // Clears the three target pointers directly, where Follow with null would go through the code
    // under test. The limits are zeroed as well as switched off, so no case inherits numbers from
    // another.
    void SetUp() override {
        Camera::focus = nullptr;
        Camera::focusRect = nullptr;
        Camera::focusPoint = nullptr;
        Camera::Smooth = false;
        Camera::speed = 12;
        Camera::UseLimits = false;
        Camera::minX = Camera::minY = Camera::maxX = Camera::maxY = 0;
        Camera::Offset_x = Camera::Offset_y = 0;
        Camera::Initiate(GenericRect<float>{0, 0, 160, 144}, 64, 64);
    }
};

TEST_F(CameraTest, InitiateLeavesTheAreaCornersAtTheViewCorner) {
    GameObject object;
    Camera::Follow(&object, false);
    // Initiate also drops the followed object, so a target has to be set after it. The sizes
    // already include both margins here, 160 + 2 * 64 = 288 and 160 + 2 * 32 = 224, while the
    // corners wait for the first Update.
    Camera::Initiate(GenericRect<float>{30.5f, 40, 160, 144}, 64, 32);
    EXPECT_EQ(Camera::focus, nullptr);
    EXPECT_EQ(Camera::pos, (GenericRect<int>{30, 40, 160, 144}));
    EXPECT_EQ(Camera::EffectArea, (GenericRect<int>{30, 40, 288, 272}));
    EXPECT_EQ(Camera::UpdateArea, (GenericRect<int>{30, 40, 224, 208}));
}

TEST_F(CameraTest, SnapCentresTheViewOnTheFocusAndNudgesOnlyTheDrawingView) {
    GameObject object;
    object.box = GenericRect<float>{10, 20, 16, 32};
    Camera::Offset_x = 2;
    Camera::Follow(&object, false);
    // The focus centre is (10 + 8, 20 + 16) = (18, 36), and taking off half the view, (80, 72),
    // gives the corner (-62, -36). The areas start 64 further out from that corner; the nudge of 2
    // enters pos alone.
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, -62);
    EXPECT_FLOAT_EQ(Camera::RealPos.y, -36);
    EXPECT_EQ(Camera::pos, (GenericRect<int>{-60, -36, 160, 144}));
    EXPECT_EQ(Camera::EffectArea, (GenericRect<int>{-126, -100, 288, 272}));
    EXPECT_EQ(Camera::UpdateArea.x, -126);
    // Screen positions come from the view itself, without the nudge.
    EXPECT_EQ(Camera::AdjustPosition(GenericPoint<float>(10, 20)), GenericPoint<int>(72, 56));
}

TEST_F(CameraTest, SmoothGlidesAFixedStepThenSnaps) {
    // The view centre is (80, 72); the target centre lies 100 pixels to the right.
    GenericRect<float> target{170, 62, 20, 20};
    Camera::Follow(&target, true);
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        Camera::Update(1);
        xs.push_back(Camera::RealPos.x);
    }
    // The tenth update shows that the view rests at 100 once it has arrived. The comparison is
    // exact, so every step must come out as a whole number.
    EXPECT_EQ(xs, (std::vector<float>{12, 24, 36, 48, 60, 72, 84, 96, 100, 100}));
    EXPECT_FLOAT_EQ(Camera::RealPos.y, 0);
}

TEST_F(CameraTest, SmoothWithSpeedZeroStaysButRefreshesTheAreas) {
    GenericRect<float> target{500, 500, 10, 10};
    Camera::speed = 0;
    Camera::Offset_x = 3;
    Camera::Follow(&target, true);
    // A speed of zero must not count as having arrived, or the view would jump to the target. The
    // areas still get the full margin, 0 - 64, because a target is set.
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    EXPECT_FLOAT_EQ(Camera::RealPos.y, 0);
    EXPECT_EQ(Camera::EffectArea.x, -64);
    EXPECT_EQ(Camera::pos.x, 3);
}

TEST_F(CameraTest, FollowedRectangleIsReadAtEveryUpdate) {
    GenericRect<float> target{80, 72, 0, 0};
    Camera::Follow(&target, false);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    // Follow is not called again: the camera keeps the pointer, so the moved rectangle is seen at
    // the next Update. The rectangle must therefore outlive its use as a target.
    target.x = 180;
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 100);
}

// One row of limits, a target and the corner expected after clamping. The targets have no size, so
// their centre is their position and the unclamped corner is simply target - (80, 72).
struct LimitCase {
    float minX, minY, maxX, maxY;
    GenericRect<float> target;
    float x, y;
};

// Inherits the CameraTest fixture, so its SetUp runs before each row and no limits carry over.
class CameraLimits : public CameraTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(CameraLimits, KeepTheCornerInsideWithTheMaximumLast) {
    const LimitCase& row = GetParam();
    Camera::LockLimits(row.minX, row.minY, row.maxX, row.maxY);
    EXPECT_TRUE(Camera::UseLimits);
    GenericRect<float> target = row.target;
    Camera::Follow(&target, false);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, row.x);
    EXPECT_FLOAT_EQ(Camera::RealPos.y, row.y);
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LimitCase; without
// it a failing row would be printed as raw bytes.
void PrintTo(const LimitCase& row, std::ostream* os) {
    *os << "limits " << row.minX << "," << row.minY << "," << row.maxX << "," << row.maxY;
}

// The second row lies inside the limits and must pass unchanged. In the last two the minimum 10
// exceeds the maximum 5, and corners of -580 and 820 both end at 5 because the maximum is applied
// last.
INSTANTIATE_TEST_SUITE_P(
    Rows, CameraLimits,
    testing::Values(
        // Without limits this target puts the corner at (-20, 70).
        LimitCase{0, 0, 100, 50, GenericRect<float>{60, 142, 0, 0}, 0, 50},
        LimitCase{0, 0, 100, 50, GenericRect<float>{120, 100, 0, 0}, 40, 28},
        LimitCase{10, 0, 5, 100, GenericRect<float>{-500, 72, 0, 0}, 5, 0},
        LimitCase{10, 0, 5, 100, GenericRect<float>{900, 72, 0, 0}, 5, 0}));

TEST_F(CameraTest, TruncationIsTowardZero) {
    GenericRect<float> target{17.3f, 72, 0, 0};
    Camera::Follow(&target, false);
    Camera::Update(1);
    EXPECT_NEAR(Camera::RealPos.x, -62.7f, 1e-4);
    EXPECT_EQ(Camera::pos.x, -62);
    EXPECT_EQ(Camera::EffectArea.x, -126);
}

TEST_F(CameraTest, NoTargetRefreshesTheAreaCornersWithHalfMargins) {
    Camera::Initiate(GenericRect<float>{100, 50, 160, 144}, 64, 32);
    // Half margins apply without a target: 100 - 32 = 68 and 50 - 32 = 18 for the effect area, 100
    // - 16 = 84 for the update area.
    Camera::Update(1);
    EXPECT_EQ(Camera::EffectArea.x, 68);
    EXPECT_EQ(Camera::EffectArea.y, 18);
    EXPECT_EQ(Camera::UpdateArea.x, 84);
    EXPECT_EQ(Camera::pos, (GenericRect<int>{100, 50, 160, 144}));
}

TEST_F(CameraTest, FollowingNullLeavesNoTarget) {
    GameObject object;
    object.box = GenericRect<float>{500, 500, 0, 0};
    Camera::Follow(&object, true);
    // The false passed here is ignored along with the null object, so Smooth keeps the true from
    // the call before.
    Camera::Follow(static_cast<GameObject*>(nullptr), false);
    EXPECT_EQ(Camera::focus, nullptr);
    EXPECT_TRUE(Camera::Smooth) << "a null object leaves Smooth as it was";
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0);
    EXPECT_EQ(Camera::EffectArea.x, -32);
}

// A script may hand the camera any object; one that is deleted (its pool, its state or
// its owner gone) is followed no more, and another object still is.
TEST_F(CameraTest, AFollowedObjectThatIsDeletedIsFollowedNoMore) {
    GameObject kept;
    kept.box = GenericRect<float>{300, 300, 16, 16};
    auto* going = new GameObject();
    going->box = GenericRect<float>{500, 500, 16, 16};
    Camera::Follow(going, false);
    delete new GameObject();
    EXPECT_EQ(Camera::focus, going) << "another object's end changes nothing";
    delete going;
    // The pointer has to be null before the next Update, which would otherwise read the box of a
    // deleted object.
    EXPECT_EQ(Camera::focus, nullptr);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 0) << "the view stays where it was";
    Camera::Follow(&kept, false);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 228);
}

// A pooled object killed keeps its slot, and the next spawn takes it: the camera does not
// go over to the new object, which nobody asked it to follow.
TEST_F(CameraTest, AFollowedObjectWhoseSlotTakesANewOneIsFollowedNoMore) {
    using Block = testkit::Standin<1>;
    // Two slots are the point: the second spawn fills the pool, so after the kill the first slot
    // is the only one left for the third spawn.
    SPP<Block> pool(2);
    Block* followed = pool.AddInstance(Block::Live(100, 100, 16, 16), false);
    ASSERT_NE(followed, nullptr);
    Camera::Follow(followed, false);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 100 + 8 - 80);
    pool.AddInstance(Block::Live(900, 900, 16, 16), false);
    EXPECT_EQ(Camera::focus, followed) << "a spawn into another slot changes nothing";
    followed->Kill();
    Block* next = pool.AddInstance(Block::Live(600, 600, 16, 16), false);
    // The rest proves something only if the address is reused, hence the hard stop. Had the camera
    // gone over to the new object, the corner would be 600 + 8 - 80 = 528 instead of 28.
    ASSERT_EQ(next, followed) << "the same slot";
    EXPECT_EQ(Camera::focus, nullptr);
    Camera::Update(1);
    EXPECT_FLOAT_EQ(Camera::RealPos.x, 100 + 8 - 80) << "the view stays where it was";
}

TEST_F(CameraTest, ResizeTwiceLeavesTheSameAreas) {
    Camera::Resize(GenericPoint<float>(320.7f, 288));
    // Copies, because the second Resize overwrites the static areas they are compared with.
    const GenericRect<int> effect = Camera::EffectArea;
    const GenericRect<int> update = Camera::UpdateArea;
    Camera::Resize(GenericPoint<float>(320.7f, 288));
    EXPECT_EQ(Camera::EffectArea, effect);
    EXPECT_EQ(Camera::UpdateArea, update);
    EXPECT_EQ(effect.w, 448);
    EXPECT_EQ(effect.h, 416);
    EXPECT_FLOAT_EQ(Camera::RealPos.w, 320);
    EXPECT_EQ(Camera::pos, (GenericRect<int>{0, 0, 320, 288}));
}

TEST_F(CameraTest, AdjustPositionTruncatesTheOffsetSum) {
    Camera::RealPos.x = 10.5f;
    Camera::RealPos.y = 20;
    EXPECT_EQ(Camera::AdjustPosition(GenericPoint<float>(15.2f, 30.9f)), GenericPoint<int>(4, 10));
    // The extra offset joins the sum before the cut: 15.2 - 10.5 + 0.5 = 5.2 gives 5, whereas
    // cutting 4.7 first would give 4. The size of the rectangle plays no part.
    EXPECT_EQ(Camera::AdjustPosition(GenericRect<float>{15.2f, 30.9f, 5, 5}, 0.5f, -0.95f), GenericPoint<int>(5, 9));
    EXPECT_EQ(Camera::AdjustPosition(GenericPoint<float>(5, 20)), GenericPoint<int>(-5, 0));
}

}  // namespace
