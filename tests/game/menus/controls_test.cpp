// The controls menu over the title on the real start-up: rebinding runs on the keyboard
// and on a virtual joystick, the refusal of a key taken in the same run, the reset,
// the key names, and what a run leaves playable.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/gamebehavior.h"
#include "game/menus/kbselection.h"
#include "game/menus/menufixture.h"
#include "game/menus/menukit.h"
#include "game/menus/title.h"
#include "game/player/genericplayer.h"
#include "game/save/gamesettings.h"
#include "graphics/customfont.h"
#include "input/inputmanager.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/screentarget.h"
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

// A keyboard run is kept for the next start of the program: the new keys play there,
// and the old ones no longer do.
TEST(Controls, AKeyboardRunStillHoldsAfterTheProgramStartsAgain) {
    std::string settings;
    {
        MenuRun first;
        KBSelection* menu = StartRun(first);
        ASSERT_NE(menu, nullptr);
        for (SDL_Keycode key : {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_j, SDLK_k}) first.Frame({key});
        ASSERT_FALSE(menu->rebinding);
        first.Frame({SDLK_ESCAPE});
        first.Close();
        settings = testkit::ReadWholeFile(first.folder.File("conf.dat"));
    }
    ASSERT_FALSE(settings.empty());
    // A new process starts with an empty table and an empty store.
    GameLevel::g_input.clear();
    g_setting.integers.clear();
    g_setting.texts.clear();
    MenuRun second;
    ASSERT_TRUE(testkit::WriteWholeFile(second.folder.File("conf.dat"), settings));
    second.Start();
    EXPECT_EQ(Codes(ActionDown, KeyboardKey), std::vector<int>{SDLK_s});
    EXPECT_EQ(Codes(ActionDown, JoystickButton), std::vector<int>{1});
    EXPECT_EQ(Codes(ActionStart, KeyboardKey), std::vector<int>{SDLK_RETURN});
    second.Frame({SDLK_a});
    Title* title = second.Top<Title>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->screen, Title::Menu);
    second.Frame({SDLK_s});
    EXPECT_EQ(title->selection, 1) << "the new down key";
    second.Frame({SDLK_DOWN});
    EXPECT_EQ(title->selection, 1) << "the old down key is free";
    second.Frame({SDLK_w});
    EXPECT_EQ(title->selection, 0) << "the new up key";
    // Jump, now 'j', confirms: the controls entry opens.
    second.Frame({SDLK_s});
    second.Frame({SDLK_j});
    second.Frames(2);
    EXPECT_NE(second.Top<KBSelection>(), nullptr);
    second.Close();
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

// The screen as a player reads it: the card is plain behind each of the six rows, from
// the bullet to past the key's name, each row is drawn there, and the selector's arrow
// is level with the entry it points at.
TEST(Controls, TheScreenShowsEveryRowWholeAndTheSelectorBesideItsEntry) {
    MenuRun run;
    run.WithFont();
    for (const std::string picture : {"menu/control fx1.png", "select.png"})
        run.Game(picture, testkit::ReadWholeFile(testkit::BuiltContent("data/" + picture)));
    KBSelection* menu = OpenControls(run);
    ASSERT_NE(menu, nullptr);
    testkit::ScreenTarget screen;
    ASSERT_NE(screen.renderer, nullptr);
    constexpr int kRowTops[6] = {34, 42, 50, 58, 69, 77};
    constexpr int kLeft = 28, kRight = 136;  // the bullet's place to past the longest key name

    screen.Clear();
    menu->picture.Render(22, 25, 0);
    std::vector<std::vector<uint32_t>> card(144, std::vector<uint32_t>(160));
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 160; ++x) card[y][x] = screen.Pixel(x, y);
    const uint32_t ground = card[kRowTops[0]][kLeft];
    EXPECT_EQ(ground, testkit::shades::Lightest);
    for (int row = 0; row < 6; ++row)
        for (int y = kRowTops[row] - 1; y <= kRowTops[row] + 7; ++y)
            for (int x = kLeft; x < kRight; ++x)
                ASSERT_EQ(card[y][x], ground) << "the card is not plain behind row " << row << " at " << x << ", " << y;

    screen.Clear();
    menu->Render();
    for (int row = 0; row < 6; ++row) {
        int name = 0, key = 0;
        for (int y = kRowTops[row]; y < kRowTops[row] + 7; ++y)
            for (int x = kLeft; x < kRight; ++x)
                if (screen.Pixel(x, y) != card[y][x]) ++(x < 80 ? name : key);
        EXPECT_GT(name, 10) << "row " << row << " shows its name";
        EXPECT_GT(key, 10) << "row " << row << " shows its key";
    }
    // The arrow beside "rebind keys", whose line is y 112 to 118 (the screen is 144 high),
    // looked for between the help line's descenders and "reset to default".
    const uint32_t clear = screen.Pixel(2, 140);
    int top = 200, bottom = -1;
    for (int y = 102; y < 120; ++y)
        for (int x = 39; x < 45; ++x)
            if (screen.Pixel(x, y) != clear) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(top, 112) << "the arrow starts within its entry's line";
    EXPECT_LE(bottom, 118) << "the arrow ends within its entry's line";
    EXPECT_GT(bottom, top);
}

// Only the jump action confirms here, not Return: the hint line under the dash hint names
// its key as it is bound now, and a line is drawn there only outside a run.
TEST(Controls, TheHintLineNamesTheKeyThatConfirms) {
    MenuRun run;
    run.WithFont();
    KBSelection* menu = OpenControls(run);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ConfirmHint(), "z confirms");
    testkit::ScreenTarget screen;
    ASSERT_NE(screen.renderer, nullptr);
    auto line = [&screen] {
        std::vector<uint32_t> pixels;
        for (int y = 102; y < 110; ++y)
            for (int x = 0; x < 160; ++x) pixels.push_back(screen.Pixel(x, y));
        return pixels;
    };
    menu->Render();
    const std::vector<uint32_t> drawn = line();
    screen.Clear();
    menukit::ClearScreen();
    const std::vector<uint32_t> empty = line();
    menu->font->Render("z confirms", menukit::CentredX(*menu->font, "z confirms"), 102, 255);
    EXPECT_EQ(drawn, line());
    EXPECT_NE(drawn, empty);

    run.Frame({SDLK_RETURN});
    EXPECT_FALSE(menu->rebinding) << "Return does not confirm";
    run.Frame({SDLK_z});
    ASSERT_TRUE(menu->rebinding);
    screen.Clear();
    menukit::ClearScreen();
    menu->Render();
    // During a run the jump action has no key: no hint.
    EXPECT_EQ(line(), empty);
    for (SDL_Keycode key : {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_k, SDLK_j}) run.Frame({key});
    ASSERT_FALSE(menu->rebinding);
    EXPECT_EQ(menu->ConfirmHint(), "k confirms");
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
