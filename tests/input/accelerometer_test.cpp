/*
 * Feeds a virtual three-axis joystick through the input hub and checks the smoothed reading the
 * accelerometer keeps, then exercises the accelerometer by itself with no SDL device. The hub
 * takes the axis values in once per Frame call, so the number of frames decides how far the filter
 * has moved. Readings reach the caller only while a joystick is set.
 */
#include <cmath>

#include "support/inputfixture.h"

using testkit::InputTest;

TEST_F(InputTest, AccelerometerFiltersThreeAxes) {
    ASSERT_GE(testkit::AttachVirtualJoystick("Tilt", 3, 0, 0), 0) << SDL_GetError();
    Frame();
    Joystick* tilt = input->GetJoystick(0);
    ASSERT_NE(tilt, nullptr);
    input->accelerometer.Set(tilt);
    SDL_JoystickSetVirtualAxis(tilt->device, 0, 10000);
    SDL_JoystickSetVirtualAxis(tilt->device, 1, -20000);
    SDL_JoystickSetVirtualAxis(tilt->device, 2, 30000);
    // With the default factor of 0.2 each frame closes a fifth of the remaining gap, so after n
    // frames the reading is 1 - 0.8^n of the input: 2000, 3600, 4880 and so on for an x of 10000.
    for (int n = 1; n <= 5; ++n) {
        Frame();
        const double reached = 1.0 - std::pow(0.8, n);
        EXPECT_NEAR(input->accelerometer.value.x, 10000 * reached, 0.5);
        EXPECT_NEAR(input->accelerometer.value.y, -20000 * reached, 0.5);
        EXPECT_NEAR(input->accelerometer.value.z, 30000 * reached, 0.5);
    }
    EXPECT_NEAR(input->accelerometer.GetYPercent(), input->accelerometer.value.y / 32767.0, 1e-6);

    // Unplugging the pad detaches it instead of leaving a dangling pointer.
    ASSERT_TRUE(testkit::DetachVirtualJoystick(tilt->instanceId));
    Frame();
    EXPECT_EQ(input->accelerometer.joystick, nullptr);
    EXPECT_EQ(input->accelerometer.GetX(), 0);
}

TEST(AccelerometerTest, FilterFactorIsClampedAndReadingsTruncate) {
    const struct {
        // Stored factors stay within 0 to 1, so -1 becomes 0 and 2.5 becomes 1.
        float given, stored;
    } factors[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {2.5f, 1.0f}, {1.0f, 1.0f}};
    Accelerometer accelerometer;
    EXPECT_FLOAT_EQ(accelerometer.filterFactor, 0.2f);
    for (const auto& f : factors) {
        accelerometer.SetFilterFactor(f.given);
        EXPECT_FLOAT_EQ(accelerometer.filterFactor, f.stored) << f.given;
    }
    accelerometer.value = GenericPoint3<float>(-1.7f, 2.9f, 0);
    EXPECT_EQ(accelerometer.GetX(), 0);  // not attached
    Joystick unopened;
    accelerometer.Set(&unopened);
    // Conversion to int cuts toward zero: -1.7 gives -1, where rounding down would give -2.
    EXPECT_EQ(accelerometer.GetX(), -1);
    EXPECT_EQ(accelerometer.GetY(), 2);
    // A joystick without three axes leaves the reading alone.
    accelerometer.Update(1.0f);
    EXPECT_FLOAT_EQ(accelerometer.value.x, -1.7f);
}
