#include "core/screenmanager.h"
#include "support/inputfixture.h"

using testkit::PushFinger;

// An on-screen key at (100, 100), 50 x 40 window pixels, in a 1000 x 1000 window,
// so a finger at 0.1 is at pixel 100.
class TouchKeysTest : public testkit::InputTest {
protected:
    void SetUp() override {
        testkit::InputTest::SetUp();
        ScreenManager::GetInstance()->windowSize = GenericPoint<int>(1000, 1000);
        input->CreateVirtualButton(SDLK_SPACE, GenericPoint<int>(50, 40), GenericPoint<int>(100, 100), "Jump");
    }
    int Space() { return input->GetKeyState(SDLK_SPACE); }
};

TEST_F(TouchKeysTest, TwoFingersHoldTheKeyUntilTheLastLifts) {
    ASSERT_EQ(input->virtualButtons.size(), 1u);
    const TouchKeys& key = input->virtualButtons.front();
    EXPECT_EQ(key.rect, (GenericRect<float>{100, 100, 50, 40}));
    PushFinger(SDL_FINGERDOWN, 0, 0.11f, 0.11f);
    Frame();
    EXPECT_EQ(Space(), InputPressed);
    EXPECT_EQ(input->IsAnyKeyPressed(false), SDLK_SPACE);
    PushFinger(SDL_FINGERDOWN, 1, 0.12f, 0.12f);
    Frame();
    EXPECT_EQ(Space(), InputHeld);
    PushFinger(SDL_FINGERUP, 0, 0.11f, 0.11f);
    Frame();
    EXPECT_EQ(Space(), InputHeld);
    PushFinger(SDL_FINGERUP, 1, 0.12f, 0.12f);
    Frame();
    EXPECT_EQ(Space(), InputReleased);
    Frame();
    EXPECT_EQ(Space(), InputUp);
}

TEST_F(TouchKeysTest, MouseOnTheKeyKeepsItHeldWhenAFingerSlidesOff) {
    testkit::PushMouseMotion(150, 140);  // the corner: edges count
    testkit::PushMouseButton(1, true);
    PushFinger(SDL_FINGERDOWN, 0, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(Space(), InputPressed);
    PushFinger(SDL_FINGERMOTION, 0, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Space(), InputHeld);
    testkit::PushMouseMotion(151, 140);
    Frame();
    EXPECT_EQ(Space(), InputReleased);
}

TEST_F(TouchKeysTest, RealKeyAndOnScreenKeyShareOneState) {
    testkit::PushKey(SDLK_SPACE, true);
    PushFinger(SDL_FINGERDOWN, 0, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(Space(), InputPressed);
    PushFinger(SDL_FINGERUP, 0, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(Space(), InputReleased);
}
