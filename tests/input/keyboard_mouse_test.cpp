/*
 * Runs small scripts of key and mouse events through the SDL queue and checks what the input hub
 * answers after each frame. A step pushes its events, calls Frame once and then compares state,
 * edge queries and the last pressed or released code. States carry over from step to step, so each
 * script starts with a fresh Keyboard or Mouse.
 */
#include <vector>

#include "support/inputfixture.h"

using testkit::InputTest;

namespace {

// One frame: the events pushed before the hub's Update, then what it must show.
struct Step {
    std::vector<int> events;  // +code presses, -code releases
    // 3 is pressed this frame, 2 held, 1 released this frame and 0 up, so 2 and above counts as
    // down.
    int state;                // of the watched key or button
    int anyPressed;           // IsAnyKeyPressed(false) / GetMouseMousePressKey
    // The default lets the keyboard scripts leave this out.
    int released = 0;         // GetMouseMouseReleaseKey (mouse only)
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

constexpr int A = SDLK_a;
constexpr int B = SDLK_b;

// State and anyPressed can disagree. A key that goes down and up within one frame ends in state 1,
// so KeyPress is false, yet IsAnyKeyPressed still reports it. Repeats of a held key set neither:
// after A and B are down, pushing both again gives state 2 and 0.
const std::vector<Script> kKeyScripts = {
    {"press, hold, release, rest", {{{+A}, 3, A}, {{}, 2, 0}, {{-A}, 1, 0}, {{}, 0, 0}}},
    {"down and up in one frame", {{{+A, -A}, 1, A}, {{}, 0, 0}}},
    {"repeat while held changes nothing", {{{+A}, 3, A}, {{+A}, 2, 0}, {{+A}, 2, 0}}},
    {"repeat in the frame of the press", {{{+A, +A}, 3, A}, {{}, 2, 0}}},
    {"release of a key never pressed", {{{-A}, 0, 0}, {{}, 0, 0}}},
    {"last of two presses is reported", {{{+A, +B}, 3, B}, {{+B, +A}, 2, 0}}},
    {"press again after release", {{{+A}, 3, A}, {{-A}, 1, 0}, {{+A}, 3, A}}},
};

}  // namespace

TEST_F(InputTest, KeyStatesFollowEventsAcrossFrames) {
    for (const Script& script : kKeyScripts) {
        SCOPED_TRACE(script.name);
        // Some scripts end with A still held; without a new Keyboard the next script's first press
        // would count as a repeat and give 2 instead of 3.
        input->keyboard = Keyboard();
        for (size_t i = 0; i < script.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Step& step = script.steps[i];
            for (int e : step.events) testkit::PushKey(e > 0 ? e : -e, e > 0);
            Frame();
            EXPECT_EQ(input->GetKeyState(A), step.state);
            EXPECT_EQ(input->KeyPress(A), step.state == 3);
            EXPECT_EQ(input->KeyRelease(A), step.state == 1);
            EXPECT_EQ(input->IsKeyDown(A), step.state >= 2);
            EXPECT_EQ(input->IsKeyUp(A), step.state <= 1);
            EXPECT_EQ(input->IsAnyKeyPressed(false), step.anyPressed);
        }
    }
}

TEST_F(InputTest, UnseenKeyAnswersUpAndIsRemembered) {
    Frame();
    EXPECT_EQ(input->GetKeyState(SDLK_z), 0);
    EXPECT_TRUE(input->IsKeyUp(SDLK_z));
    EXPECT_FALSE(input->KeyRelease(SDLK_z));
    // Asking about a key adds it to the table, so even a query changes the keyboard's map.
    EXPECT_EQ(input->keyboard.keys.count(SDLK_z), 1u);
}

TEST_F(InputTest, MouseButtonsFollowEventsAcrossFrames) {
    // The watched button is 1, while the last two numbers cover all buttons. Pressing 1 and 3
    // together reports 3, the later one; releasing 3 next reports 3 as released and leaves button
    // 1 held at 2.
    const std::vector<Script> scripts = {
        {"press, hold, release, rest", {{{+1}, 3, 1, 0}, {{}, 2, 0, 0}, {{-1}, 1, 0, 1}, {{}, 0, 0, 0}}},
        {"down and up in one frame", {{{+1, -1}, 1, 1, 1}, {{}, 0, 0, 0}}},
        {"press while held changes nothing", {{{+1}, 3, 1, 0}, {{+1}, 2, 0, 0}}},
        {"release while up changes nothing", {{{-1}, 0, 0, 0}}},
        {"other button leaves it alone", {{{+1, +3}, 3, 3, 0}, {{-3}, 2, 0, 3}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Needed between scripts for the same reason as with keys: one of them ends with button 1
        // still down.
        input->mouse = Mouse();
        for (size_t i = 0; i < script.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Step& step = script.steps[i];
            for (int e : step.events) testkit::PushMouseButton(e > 0 ? e : -e, e > 0);
            Frame();
            EXPECT_EQ(input->mouse.buttons[1], step.state);
            EXPECT_EQ(input->MousePress(1), step.state == 3);
            EXPECT_EQ(input->MouseRelease(1), step.state == 1);
            EXPECT_EQ(input->IsMousePressed(1), step.state >= 2);
            EXPECT_EQ(input->GetMouseMousePressKey(), step.anyPressed);
            EXPECT_EQ(input->GetMouseMouseReleaseKey(), step.released);
        }
    }
}

TEST_F(InputTest, MouseButtonsOutsideTheTableAreIgnored) {
    testkit::PushMouseButton(20, true);
    Frame();
    EXPECT_EQ(input->GetMouseMousePressKey(), 0);
    EXPECT_FALSE(input->MousePress(20));
    // Queries check the range on both sides, so a negative number or one past the table answers
    // false instead of indexing it.
    EXPECT_FALSE(input->IsMousePressed(-1));
    EXPECT_FALSE(input->MouseRelease(16));
}
