/*
 * Tests on-screen keys, which turn fingers and the mouse into presses of an ordinary key code. In
 * the first group the hub owns the key and updates it each frame, and the result is read back
 * through the normal key state. The second group draws a key and compares its pixels with its hit
 * test. Both drawing and hit test work in window pixels, whatever the screen scale.
 */
#include <vector>

#include "core/screenmanager.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/touch.h"
#include "input/touchkeys.h"
#include "support/headlessgraphics.h"
#include "support/inputfixture.h"

using testkit::PushFinger;

// An on-screen key at (100, 100), 50 x 40 window pixels, in a 1000 x 1000 window,
// so a finger at 0.1 is at pixel 100.
class TouchKeysTest : public testkit::InputTest {
protected:
    void SetUp() override {
        testkit::InputTest::SetUp();
        // Finger fractions are multiplied by this size, so it must be set before a press can land:
        // 0.11 becomes pixel 110, inside the key's range of 100 to 150.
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
    // A second finger on a held key is not a new press, and lifting the first is not a release;
    // the key lets go when nothing is left on it.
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
    // One pixel past the right edge at 100 + 50. The mouse button is still down, so leaving the
    // rectangle is enough to release the key.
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
    // The real key was never let go, yet lifting the finger releases it: both write to the same
    // state and neither remembers the other.
    EXPECT_EQ(Space(), InputReleased);
}

// A key drawn from inside a frame at scale 4, where the frame goes through the 160 x 144
// screen texture, lands on the window pixels its hit test answers for, as it does when
// the frame is drawn straight onto the window.
class TouchKeysDrawn : public testkit::HeadlessGraphics {};

TEST_F(TouchKeysDrawn, LandWhereTheirHitTestLooksAtScaleFour) {
    // The constructor takes position first and size second, while CreateVirtualButton above takes
    // size first. Swapping them compiles, since both are integer points.
    TouchKeys key(SDLK_SPACE, GenericPoint<int>(100, 60), GenericPoint<int>(48, 40), "");
    const uint32_t blue = testkit::Pack(0, 0, 255);
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->screenSize = GenericPoint<int>(160, 144);
    Mapping(4, 0, 0);
    for (const bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "through the screen texture" : "straight onto the window");
        screen->stretchWholeScales = stretch;
        // The flag must be set before this call, which then makes or drops the screen texture to
        // match, as the next line checks.
        screen->FitScreenTexture();
        ASSERT_EQ(screen->screenTexture != nullptr, stretch);
        screen->PreRender();
        key.pressed = false;  // drawn opaque
        key.Render();
        screen->Render();
        // A null target is the window itself, so the pixels read are those of the finished frame
        // and not of the screen texture.
        SDL_SetRenderTarget(renderer, nullptr);
        const std::vector<uint32_t> window = Read(SDL_Rect{0, 0, 640, 576});
        auto at = [&window](int x, int y) { return window[static_cast<size_t>(y * 640 + x)]; };
        int drawn = 0;
        for (int y = 60; y < 100; ++y)
            for (int x = 100; x < 148; ++x) drawn += at(x, y) == blue;
        EXPECT_EQ(drawn, 48 * 40) << "the whole key is on its window rectangle";
        // One pixel outside the middle of nothing but the edges: left of 100, right of 147, above
        // 60 and below 99, so a key drawn too large or shifted fails.
        for (const auto& [x, y] : {std::pair{99, 60}, std::pair{148, 60}, std::pair{100, 59}, std::pair{100, 100}})
            EXPECT_NE(at(x, y), blue) << "nothing drawn beside it at " << x << ", " << y;

        // The hit test answers for the same pixels: a press on the key's drawn corners.
        for (const auto& [x, y] : {std::pair{100, 60}, std::pair{147, 99}}) {
            Keyboard keyboard;
            Touch touch;
            Mouse mouse;
            mouse.Motion(x, y);
            mouse.ButtonDown(1);
            // Cleared for each corner, so a true result has to come from this Update and not from
            // the one before.
            key.pressed = false;
            key.Update(1, keyboard, touch, mouse);
            EXPECT_TRUE(key.pressed) << x << ", " << y;
            EXPECT_EQ(at(x, y), blue) << x << ", " << y;
        }
    }
    // The texture and the flag belong to the shared screen manager, so both are put back for later
    // tests.
    screen->ClearScreenTexture();
    screen->stretchWholeScales = true;
}
