// g_input as scripts see it, fed by real SDL events through the input pump.
#include <gtest/gtest.h>

#include "core/screenmanager.h"
#include "input/inputmanager.h"
#include "support/luasession.h"
#include "support/sdlsession.h"

using testkit::LuaSession;
using testkit::LuaStart;

namespace {

// Gives each test a real window and a freshly initialised input manager. A test pushes SDL events,
// calls Frame to have them read, then asks g_input through a script.
class ScriptInputTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        ASSERT_NE(sdl.OpenWindow(640, 480), nullptr);
        // Opening a window queues events of its own; they must be gone before the first frame.
        testkit::SdlSession::FlushEvents();
        ScreenManager* screen = ScreenManager::GetInstance();
        // With scale 1 and no offset, a motion to (30, 40) reads as 30,40 in scripts. The screen
        // manager is shared, so nothing may be assumed about its earlier values.
        screen->scale = GenericPoint<float>(1, 1);
        screen->renderOffset = GenericPoint<int>();
        input->init();
    }
    void TearDown() override { input->Close(); }

    void Frame() { input->Update(1.0f); }

    testkit::SdlSession sdl;
    // A shared instance that outlives the test, hence init in SetUp and Close in TearDown.
    InputManager* input = InputManager::GetInstance();
};

struct Probe {
    const char* expression;
    const char* expected;
};

// Evaluating a probe does not advance the frame, so all probes in a list see the same input state.
void Expect(LuaSession& session, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) EXPECT_EQ(session.Eval(p.expression), p.expected) << p.expression;
}

TEST_F(ScriptInputTest, TheMouseIsInsideOnTheRightAndBottomEdges) {
    LuaSession session{LuaStart::Engine};
    testkit::PushMouseMotion(30, 40);
    Frame();
    // 10 + 20 = 30 puts the mouse exactly on the right edge, which counts as inside; a width of
    // 19.5 ends at 29.5 and misses it. Even an empty box contains its own corner.
    Expect(session, {
                        {"g_input.GetMouse().x .. ',' .. g_input:GetMouse().y", "30,40"},
                        {"g_input.IsMouseInside({x = 10, y = 20, w = 20, h = 20})", "true"},
                        {"g_input:IsMouseInside({x = 30, y = 40, w = 0, h = 0})", "true"},
                        {"g_input.IsMouseInside({x = 10, y = 20, w = 19.5, h = 20})", "false"},
                        {"g_input.IsMouseInside({x = 10, y = 20, w = 20, h = 19.5})", "false"},
                        {"g_input.IsMouseInside({x = 31, y = 20, w = 20, h = 20})", "false"},
                    });
}

TEST_F(ScriptInputTest, ButtonsAndKeysFollowTheFrames) {
    LuaSession session{LuaStart::Engine};
    // Four flags in order: pressed in this frame, held, released in this frame, up.
    const char* const state =
        "table.concat({tostring(g_input.MousePress(1)), tostring(g_input.IsMousePressed(1)), "
        "tostring(g_input.MouseRelease(1)), tostring(g_input:IsMouseReleased(1))}, ' ')";
    Expect(session, {{state, "false false false true"}});
    testkit::PushMouseButton(1, true);
    Frame();
    Expect(session, {{state, "true true false false"}});
    // A frame without events ends the press flag but keeps the button held.
    Frame();
    Expect(session, {{state, "false true false false"}});
    testkit::PushMouseButton(1, false);
    Frame();
    Expect(session, {{state, "false false true true"}});

    // 97 in the probes is the value of SDLK_a.
    testkit::PushKey(SDLK_a, true);
    Frame();
    Expect(session, {{"g_input.IsAnyKeyPressed()", "true"},
                     {"g_input.KeyPress(97)", "true"},
                     {"g_input:IsKeyDown(97)", "true"},
                     {"g_input.GetKeyState(97)", "3"}});
    testkit::PushKey(SDLK_a, false);
    Frame();
    Expect(session,
           {{"g_input.KeyRelease(97)", "true"}, {"g_input.IsKeyUp(97)", "true"}, {"g_input.GetKeyState(97)", "1"}});
}

TEST_F(ScriptInputTest, AFingerTapIsNoKeyPress) {
    LuaSession session{LuaStart::Engine};
    // Down and up pass through separate frames, and neither may leave a key behind.
    testkit::PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frame();
    testkit::PushFinger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Frame();
    Expect(session, {{"g_input.IsAnyKeyPressed()", "false"}});
}

}  // namespace
