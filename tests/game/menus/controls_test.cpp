// The controls menu over the title on the real start-up: rebinding runs on the keyboard
// and on a virtual joystick, the refusal of a key taken in the same run, the reset,
// the key names, and what a run leaves playable.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/gamebehavior.h"
#include "game/menus/kbselection.h"
#include "game/menus/menufixture.h"
#include "game/menus/title.h"
#include "game/player/genericplayer.h"
#include "game/save/gamesettings.h"
#include "input/inputmanager.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

namespace {

using menutest::MenuRun;

constexpr OVKeyBinds kRunOrder[6] = {ActionUp, ActionDown, ActionLeft, ActionRight, ActionJump, ActionAttack};

// The title's logo left, then the controls entry confirmed: the menu is on top.
KBSelection* OpenControls(MenuRun& run) {
    run.Start();
    run.Frame({SDLK_a});
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_z});
    run.Frames(2);
    return run.Top<KBSelection>();
}

KBSelection* StartRun(MenuRun& run) {
    KBSelection* menu = OpenControls(run);
    if (menu == nullptr) return nullptr;
    run.Frame({SDLK_z});
    return menu;
}

// The codes bound to an action on one device, in order.
std::vector<int> Codes(OVKeyBinds action, InputMethodIdentifier kind) {
    std::vector<int> codes;
    for (const InputMethod& m : GameLevel::g_input.binds[action])
        if (m.identifier == kind) codes.push_back(m.code);
    return codes;
}

TEST(Controls, AKeyboardRunBindsTheSixActionsInOrderAndRefusesAKeyTakenInTheRun) {
    testkit::LogCapture log;
    MenuRun run;
    KBSelection* menu = StartRun(run);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->rebinding);
    // The key that started the run is not its first binding.
    EXPECT_EQ(menu->step, 0);
    EXPECT_EQ(menu->labels[0], "up key");
    EXPECT_EQ(menu->labels[5], "x key");
    const SDL_Keycode keys[6] = {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_j, SDLK_k};
    for (int i = 0; i < 6; ++i) {
        run.Frame({keys[i]});
        if (i == 1) {
            // "s" is taken: refused with its sound, the step stays.
            run.Frame({SDLK_w});
            EXPECT_EQ(menu->step, 2);
            EXPECT_EQ(log.Count("Cannot play tolvanu:yay4.wav because no source"), 1);
        }
    }
    EXPECT_FALSE(menu->rebinding);
    EXPECT_EQ(menu->selection, 0);
    EXPECT_EQ(KBSelection::method, KeyboardKey);
    EXPECT_EQ(log.Count("Cannot play tolvanu:comboright.wav because no source"), 5);
    EXPECT_EQ(log.Count("Cannot play tolvanu:yay3.wav because no source"), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Codes(kRunOrder[i], KeyboardKey), std::vector<int>{keys[i]}) << i;
    // Kept under each row's keys and saved.
    GameSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetField("inputi1", 0), SDLK_w);
    EXPECT_EQ(stored.GetField("inputi6", 0), SDLK_j);
    EXPECT_EQ(stored.GetField("inputi5", 0), SDLK_k);
    EXPECT_EQ(stored.GetFieldS("input6", ""), "keyboard");
}

// What the run cleared and did not bind again comes back from start-up's table:
// Return still pauses and confirms, and the joystick still works.
TEST(Controls, AfterAKeyboardRunReturnAndTheJoystickStillWork) {
    MenuRun run;
    run.AttachPad();
    KBSelection* menu = StartRun(run);
    ASSERT_NE(menu, nullptr);
    for (SDL_Keycode key : {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_j, SDLK_k}) run.Frame({key});
    ASSERT_FALSE(menu->rebinding);
    EXPECT_EQ(Codes(ActionStart, KeyboardKey), std::vector<int>{SDLK_RETURN});
    EXPECT_EQ(Codes(ActionStart, JoystickButton), std::vector<int>{4});
    EXPECT_EQ(Codes(ActionUp, JoystickButton), std::vector<int>{0});
    run.Frame({SDLK_RETURN});
    EXPECT_TRUE(GameLevel::g_input.KeyPress(ActionStart));
    // Back on the title, the pad's down button moves the selection.
    run.Frame({SDLK_ESCAPE});
    run.Frame();
    Title* title = run.Top<Title>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->selection, 1);
    run.Button(1);
    EXPECT_EQ(title->selection, 2);
}

TEST(Controls, AJoystickRunBindsButtonsAndLeavesTheArrows) {
    testkit::LogCapture log;
    MenuRun run;
    run.AttachPad();
    KBSelection* menu = StartRun(run);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(run.pad, nullptr);
    const int buttons[6] = {5, 6, 7, 8, 9, 11};
    for (int i = 0; i < 6; ++i) {
        run.Button(buttons[i]);
        if (i == 0) {
            // Let go first: the pad reports changes only.
            run.Frame();
            run.Button(5);
            EXPECT_EQ(menu->step, 1);
            EXPECT_EQ(log.Count("Cannot play tolvanu:yay4.wav because no source"), 1);
        }
    }
    EXPECT_FALSE(menu->rebinding);
    EXPECT_EQ(KBSelection::method, JoystickButton);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Codes(kRunOrder[i], JoystickButton), std::vector<int>{buttons[i]}) << i;
        EXPECT_EQ(Codes(kRunOrder[i], KeyboardKey), std::vector<int>{GameBehavior::StartupBindings.GetKeyBind(kRunOrder[i], KeyboardKey)}) << i;
    }
    EXPECT_EQ(KBSelection::KeyName(GameLevel::g_input.GetKeyBind(ActionUp, JoystickButton)), "joy key 5");
    // The arrows still move the title.
    run.Frame({SDLK_ESCAPE});
    run.Frame();
    Title* title = run.Top<Title>();
    ASSERT_NE(title, nullptr);
    run.Frame({SDLK_DOWN});
    EXPECT_EQ(title->selection, 2);
}

TEST(Controls, ResetGivesTheSevenKeyboardBindingsToTheTableAndTheBody) {
    MenuRun run;
    KBSelection* menu = OpenControls(run);
    ASSERT_NE(menu, nullptr);
    GenericPlayer body;
    GameLevel::PlayerInstance = &body;
    KBSelection::method = JoystickButton;
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_z});
    GameLevel::PlayerInstance = nullptr;
    EXPECT_EQ(KBSelection::method, KeyboardKey);
    size_t methods = 0;
    for (const auto& entry : GameLevel::g_input.binds) {
        for (const InputMethod& m : entry.second) EXPECT_EQ(m.identifier, KeyboardKey) << entry.first;
        methods += entry.second.size();
    }
    EXPECT_EQ(methods, 7u);
    const OVKeyBinds order[7] = {ActionUp, ActionDown, ActionLeft, ActionRight, ActionAttack, ActionJump, ActionStart};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Codes(order[i], KeyboardKey), std::vector<int>{GameBehavior::DefaultKeys[i]}) << i;
        EXPECT_EQ(body.input.GetKeyBind(order[i], KeyboardKey), GameBehavior::DefaultKeys[i]) << i;
    }
    GameSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetField("inputi7", 0), SDLK_RETURN);
    EXPECT_EQ(stored.GetFieldS("input7", ""), "keyboard");
}

class ControlsMenuMovesWrapAndBackLeaves : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(OneProcessEach, ControlsMenuMovesWrapAndBackLeaves, testing::Range(0, 5));

TEST_P(ControlsMenuMovesWrapAndBackLeaves, Case) {
    struct Case {
        const char* name;
        std::vector<std::vector<SDL_Keycode>> frames;
        int selection;
        bool finished;
    } cases[] = {
        {"up wraps", {{SDLK_UP}}, 2, false},
        {"down from the last wraps", {{SDLK_UP}, {SDLK_DOWN}}, 0, false},
        {"escape", {{SDLK_ESCAPE}}, 0, true},
        {"attack", {{SDLK_DOWN}, {SDLK_x}}, 1, true},
        {"back entry", {{SDLK_UP}, {SDLK_z}}, 2, true},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        MenuRun run;
        KBSelection* menu = OpenControls(run);
        ASSERT_NE(menu, nullptr);
        for (const auto& keys : c.frames) run.Frame(keys);
        EXPECT_EQ(menu->selection, c.selection);
        EXPECT_EQ(menu->finished, c.finished);
    }
}

TEST(Controls, KeyNamesByTheKindShown) {
    struct Case {
        int method;
        int code;
        const char* name;
    } cases[] = {{KeyboardKey, SDLK_UP, "up key"},
                 {KeyboardKey, SDLK_RETURN, "return key"},
                 {KeyboardKey, SDLK_x, "x key"},
                 {JoystickButton, 3, "joy key 3"},
                 {JoystickButton, -1, "joy key -1"}};
    for (const Case& c : cases) {
        KBSelection::method = c.method;
        EXPECT_EQ(KBSelection::KeyName(c.code), c.name);
    }
    KBSelection::method = KeyboardKey;
}

// The menu holds its pad by id: unplugged mid-run it is simply not read any more.
TEST(Controls, AnUnpluggedPadIsNotRead) {
    MenuRun run;
    run.AttachPad();
    KBSelection* menu = StartRun(run);
    ASSERT_NE(menu, nullptr);
    run.Button(5);
    ASSERT_EQ(menu->step, 1);
    ASSERT_TRUE(testkit::DetachVirtualJoystick(run.padId));
    run.pad = nullptr;
    run.Frames(2);
    EXPECT_EQ(InputManager::GetInstance()->GetJoystick(0), nullptr);
    run.Frame({SDLK_s});
    EXPECT_EQ(menu->step, 2);
    EXPECT_EQ(Codes(ActionDown, KeyboardKey), std::vector<int>{SDLK_s});
}

// A closed window ends the program from the menu, also in the middle of a run.
class ControlsClosingTheWindowEndsTheProgramMidRun : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(OneProcessEach, ControlsClosingTheWindowEndsTheProgramMidRun, testing::Range(0, 2));

TEST_P(ControlsClosingTheWindowEndsTheProgramMidRun, Case) {
    {
        const bool midRun = GetParam() == 1;
        SCOPED_TRACE(midRun ? "mid-run" : "menu");
        MenuRun run;
        KBSelection* menu = midRun ? StartRun(run) : OpenControls(run);
        ASSERT_NE(menu, nullptr);
        if (midRun) run.Frame({SDLK_w});
        testkit::PushQuit();
        run.Frame();
        EXPECT_TRUE(run.RunToStop(3));
    }
}

}  // namespace
