/*
 * Pushes SDL window events, quit and key events into the queue, runs one frame and checks where
 * each event ends up. Frame() carries the queued events to the input manager, the behaviour, the
 * screen manager or the log, so every expectation comes after it. The harness records what reached
 * the behaviour as strings. The ScreenManager singleton outlives a single test, so a window stored
 * in it has to be gone again by the end.
 */
#include "core/app/gamebase.h"
#include "core/screenmanager.h"
#include "support/gameharness.h"
#include "support/inputfixture.h"

using testkit::PushWindowEvent;

class WindowEventsTest : public testkit::InputTest {
protected:
    testkit::GameHarness harness;
};

TEST_F(WindowEventsTest, FocusAndRestoreReachTheBehaviour) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_EQ(harness.behavior.events, (std::vector<std::string>{"focus off", "focus on", "restored"}));
}

TEST_F(WindowEventsTest, MinimiseAndMaximiseAreOnlyLogged) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    Frame();
    EXPECT_TRUE(harness.behavior.events.empty());
    // SDL numbers MINIMIZED 7, MAXIMIZED 8 and SHOWN 1, so SHOWN is dropped without a log line.
    EXPECT_TRUE(log.Has("Unhooked[SDL_WINDOWEVENT] event id 7"));
    EXPECT_TRUE(log.Has("Unhooked[SDL_WINDOWEVENT] event id 8"));
    EXPECT_FALSE(log.Has("Unhooked[SDL_WINDOWEVENT] event id 1"));
}

TEST_F(WindowEventsTest, EnterAndLeaveMoveTheInsideFlag) {
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    Frame();
    EXPECT_FALSE(input->mouse.inside);
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    Frame();
    EXPECT_TRUE(input->mouse.inside);
}

TEST_F(WindowEventsTest, SizeChangeResizesThroughTheScreenForOneFrame) {
    ScreenManager* screen = ScreenManager::GetInstance();
    SDL_Window* window = sdl.OpenWindow(320, 288);
    ASSERT_NE(window, nullptr);
    screen->window = window;
    // Opening a window makes SDL queue events of its own; left there, they could add entries to
    // the exact list compared below.
    testkit::SdlSession::FlushEvents();

    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, SDL_GetWindowID(window), 320, 288);
    Frame();
    EXPECT_TRUE(input->resized);
    EXPECT_TRUE(input->WindowSizeChanged());
    EXPECT_EQ(harness.behavior.events, std::vector<std::string>{"resize 320x288"});
    EXPECT_EQ(screen->windowSize, GenericPoint<int>(320, 288));
    Frame();
    EXPECT_FALSE(input->resized);
    // The singleton must not keep a pointer to this test's window.
    screen->window = nullptr;
}

TEST_F(WindowEventsTest, CloseStopsTheGameAndForgetsTheWindow) {
    ScreenManager* screen = ScreenManager::GetInstance();
    SDL_Window* window = sdl.OpenWindow(64, 64);
    ASSERT_NE(window, nullptr);
    screen->window = window;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, SDL_GetWindowID(window));
    Frame();
    EXPECT_TRUE(harness.game.IsQuitting());
    EXPECT_EQ(screen->window, nullptr);
    EXPECT_TRUE(log.Has("[Forcing window terminate]"));
    EXPECT_FALSE(input->quit);
}

TEST_F(WindowEventsTest, QuitSetsTheFlagAndStaysQueuedForTheLoop) {
    testkit::PushQuit();
    testkit::PushKey(SDLK_x, true);
    Frame();
    EXPECT_TRUE(input->quit);
    EXPECT_TRUE(input->IsQuitPressed());
    EXPECT_FALSE(harness.game.IsQuitting());
    // Events behind the quit are still handled in the same frame.
    EXPECT_TRUE(input->KeyPress(SDLK_x));
    // The game loop ends on a waiting SDL_QUIT (a signal becomes one).
    SDL_PumpEvents();
    // Peeking leaves the event queued, so the next frame meets the same quit again.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    Frame();
    EXPECT_TRUE(input->quit);
}
