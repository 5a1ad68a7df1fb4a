/*
 * Pushes SDL finger events and checks finger states, taps and positions as the hub reports them. A
 * finger goes through the same pressed, held, released and up states as a key, and a tap is worked
 * out from how long it was down. Taps are reported one frame after the release, so the tests run
 * an extra Frame before asking. Positions depend on the shared screen manager's window size,
 * offset and scale.
 */
#include "core/screenmanager.h"
#include "support/inputfixture.h"

using testkit::InputTest;
using testkit::PushFinger;

namespace {
constexpr float kDt = 0.1f;

struct TapCase {
    int framesHeld;  // Updates between the press frame and the release frame
    bool tap;
};
}  // namespace

TEST_F(InputTest, TapIsAShortPressReportedTheFrameAfterRelease) {
    // At 0.1 a frame, 19 frames make 1.9 and still count as a tap, while 21 make 2.1 and do not,
    // so the limit lies between the two.
    const TapCase cases[] = {{1, true}, {10, true}, {19, true}, {21, false}, {25, false}};
    for (const TapCase& c : cases) {
        SCOPED_TRACE("held " + std::to_string(c.framesHeld) + " frames");
        input->touch = Touch();
        PushFinger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
        Frame(kDt);
        EXPECT_EQ(input->touch.fingers[0].state, InputPressed);
        // Starts at 1 because the press frame already counts: with framesHeld at 1 the release
        // comes in the very next frame.
        for (int i = 1; i < c.framesHeld; ++i) Frame(kDt);
        PushFinger(SDL_FINGERUP, 0, 0.5f, 0.5f);
        Frame(kDt);
        EXPECT_EQ(input->touch.fingers[0].state, InputReleased);
        EXPECT_EQ(input->IsScreenTapped(), 0);
        Frame(kDt);
        // A tap is reported as the finger number plus one, so finger 0 gives 1 and 0 is left to
        // mean no tap.
        EXPECT_EQ(input->IsScreenTapped(), c.tap ? 1 : 0);
        // Passing true lets taps count as a key press; with false only keys do.
        EXPECT_EQ(input->IsAnyKeyPressed(true), c.tap ? 1 : 0);
        EXPECT_EQ(input->IsAnyKeyPressed(false), 0);
        Frame(kDt);
        EXPECT_EQ(input->IsScreenTapped(), 0);
    }
}

TEST_F(InputTest, FirstTouchPressedAndReleasedInOneFrameIsNoTap) {
    PushFinger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    PushFinger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    // No frame passes between press and release, unlike the shortest case above, where one frame
    // apart is enough for a tap.
    Frame(kDt);
    Frame(kDt);
    EXPECT_EQ(input->IsScreenTapped(), 0);
    EXPECT_EQ(input->touch.fingers[2].state, InputUp);
}

TEST_F(InputTest, HighestFingerWinsWhenTapsEndTogether) {
    PushFinger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
    PushFinger(SDL_FINGERDOWN, 4, 0.2f, 0.2f);
    Frame(kDt);
    Frame(kDt);
    PushFinger(SDL_FINGERUP, 4, 0.2f, 0.2f);
    PushFinger(SDL_FINGERUP, 1, 0.1f, 0.1f);
    Frame(kDt);
    Frame(kDt);
    // Finger 4 plus one. Finger 1 was lifted later in the queue, so the number decides and not the
    // order of events.
    EXPECT_EQ(input->IsScreenTapped(), 5);
}

TEST_F(InputTest, KeyPressOutranksATap) {
    PushFinger(SDL_FINGERDOWN, 0, 0.1f, 0.1f);
    Frame(kDt);
    Frame(kDt);
    PushFinger(SDL_FINGERUP, 0, 0.1f, 0.1f);
    Frame(kDt);
    // Pushed one frame after the release so that the key press and the tap are reported in the
    // same frame.
    testkit::PushKey(SDLK_q, true);
    Frame(kDt);
    EXPECT_EQ(input->IsScreenTapped(), 1);
    EXPECT_EQ(input->IsAnyKeyPressed(true), SDLK_q);
}

TEST_F(InputTest, FingerPositionsAndNumbers) {
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->windowSize = GenericPoint<int>(640, 480);
    screen->renderOffset = GenericPoint<int>(40, 0);
    screen->scale = GenericPoint<float>(2, 2);
    PushFinger(SDL_FINGERMOTION, 3, 0.5f, 0.25f, 0.7f);
    // Beyond the 20 fingers: ignored, even for the finger counters.
    PushFinger(SDL_FINGERDOWN, 20, 0.9f, 0.9f);
    Frame();
    // -1 asks for the finger that last had an event. Had finger 20 been counted, this would not be
    // 3. Motion alone updates the position and pressure but leaves the state up.
    const FingerInfo info = input->touch.GetFinger(-1);
    EXPECT_EQ(info.finger, 3);
    EXPECT_EQ(info.state, InputUp);
    EXPECT_FLOAT_EQ(info.pressure, 0.7f);
    EXPECT_FLOAT_EQ(info.rawX, 0.5f);
    // SDL gives finger positions as fractions of the window: 0.5 of 640 is pixel 320, less the
    // offset of 40, divided by the scale of 2, is 140.
    EXPECT_EQ(info.x, (320 - 40) / 2);
    EXPECT_EQ(info.y, 120 / 2);
    EXPECT_EQ(input->touch.fingerMark, 3);
    // The low 32 bits of SDL's finger id number the finger.
    PushFinger(SDL_FINGERDOWN, (SDL_FingerID(7) << 32) | 1, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(input->touch.fingers[1].state, InputPressed);
    EXPECT_EQ(input->touch.fingerMark, 1);
    // The screen manager outlives this test, so its fields are put back.
    screen->windowSize = GenericPoint<int>();
    screen->renderOffset = GenericPoint<int>();
    screen->scale = GenericPoint<float>(1, 1);
}
