/*
 * Tests the table that binds game actions to keys and joystick buttons. An InputMethod turns a
 * device string and a code into a kind of input, RegisterInput adds it to an action's list, and
 * the queries look up the current state of each input in the list through the input hub. An action
 * answers true to a question as soon as one of its inputs does. The last test pins the table
 * shared by the whole game and the order used for settings.
 */
#include "input/ovinput.h"

#include "support/inputfixture.h"

using testkit::InputTest;

namespace {

struct Answers {
    // Four separate answers, because an action with several inputs can be both down and up, or
    // pressed while already down.
    bool press, release, down, up;
};

// The bindings are not const since asking about an action can add an entry for it.
void ExpectAnswers(OVInput& bindings, OVKeyBinds action, Answers expected) {
    EXPECT_EQ(bindings.KeyPress(action), expected.press);
    EXPECT_EQ(bindings.KeyRelease(action), expected.release);
    EXPECT_EQ(bindings.IsKeyDown(action), expected.down);
    EXPECT_EQ(bindings.IsKeyUp(action), expected.up);
}

}  // namespace

TEST(InputMethodTest, DeviceStringsMakeTheirKinds) {
    const struct {
        const char* device;
        // Device names must match exactly, including case. An unknown name gives NoInput and drops
        // the given code: 122 becomes -1.
        InputMethodIdentifier kind;
        int code;
    } cases[] = {
        {"keyboard", KeyboardKey, 122},      {"", KeyboardKey, 122},
        {"joystick0-button", JoystickButton, 122}, {"Joystick0-button", NoInput, -1},
        {"joystick1-button", NoInput, -1},   {"Keyboard", NoInput, -1},
        {"mouse", NoInput, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const InputMethod method(c.device, 122);
        EXPECT_EQ(method.identifier, c.kind);
        EXPECT_EQ(method.code, c.code);
        EXPECT_EQ(method.control, 0);
        EXPECT_EQ(method.slot, 0);
    }
}

TEST_F(InputTest, ActionBoundToTwoKeysAndAJoystickButton) {
    const SDL_JoystickID id = testkit::AttachVirtualJoystick("Pad", 0, 4, 0);
    ASSERT_GE(id, 0) << SDL_GetError();
    Frame();
    Joystick* pad = input->GetJoystick(0);
    ASSERT_NE(pad, nullptr);

    OVInput bindings;
    EXPECT_TRUE(bindings.RegisterInput(ActionJump, InputMethod("keyboard", SDLK_z)));
    EXPECT_TRUE(bindings.RegisterInput(ActionJump, InputMethod("", SDLK_x)));
    EXPECT_TRUE(bindings.RegisterInput(ActionJump, InputMethod("joystick0-button", 2)));

    // Each answer is an "any of" over the three inputs. When the keys are released while the
    // button is held, the keys supply release and up and the button supplies down, so three
    // answers are true at once. Up turns false only in the frame where all three are down.
    const struct {
        const char* name;
        std::vector<int> keys;  // +code presses, -code releases
        int button;             // -1 leaves the pad's button as it is
        Answers answers;  // up is true while any one input is up
    } frames[] = {
        {"nothing held", {}, -1, {false, false, false, true}},
        {"first key pressed", {+SDLK_z}, -1, {true, false, true, true}},
        {"second key pressed while first held", {+SDLK_x}, -1, {true, false, true, true}},
        {"both keys held, button up", {}, -1, {false, false, true, true}},
        {"everything held", {}, 1, {true, false, true, false}},
        {"keys released, button held", {-SDLK_z, -SDLK_x}, -1, {false, true, true, true}},
        {"only the button held", {}, -1, {false, false, true, true}},
        {"button released", {}, 0, {false, true, false, true}},
        {"all up", {}, -1, {false, false, false, true}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        for (int k : f.keys) testkit::PushKey(k > 0 ? k : -k, k > 0);
        // The virtual button keeps its value between frames, so it is written only when a row
        // changes it.
        if (f.button >= 0) SDL_JoystickSetVirtualButton(pad->device, 2, static_cast<Uint8>(f.button));
        Frame();
        ExpectAnswers(bindings, ActionJump, f.answers);
    }
}

TEST_F(InputTest, UnboundActionsAndMissingJoysticksAnswerFalse) {
    OVInput bindings;
    bindings.RegisterInput(ActionAttack, InputMethod("joystick0-button", 0));
    // Only joystick0-button is a known joystick name, so this registers a NoInput method, which
    // never answers true.
    bindings.RegisterInput(ActionStart, InputMethod("joystick1-button", 0));
    Frame();
    // With nothing bound even up is false, so up is not simply the opposite of down.
    ExpectAnswers(bindings, ActionUp, {false, false, false, false});
    EXPECT_EQ(bindings.GetKeyBind(ActionUp, KeyboardKey), -1);
    // Asking about the unbound action left an entry behind, so finding an action in the map does
    // not prove that it has an input.
    EXPECT_EQ(bindings.binds.count(ActionUp), 1u);
    // No joystick in slot 0: the button is skipped, not read as up.
    ExpectAnswers(bindings, ActionAttack, {false, false, false, false});
    // -1 means there is no state to read, as opposed to 0 for an input that is up.
    EXPECT_EQ(OVInput::GetKeyStatus(InputMethod("joystick0-button", 0)), -1);
    ExpectAnswers(bindings, ActionStart, {false, false, false, false});
    EXPECT_EQ(OVInput::GetKeyStatus(InputMethod("nothing", 0)), -1);
}

TEST_F(InputTest, BindingTableOperations) {
    OVInput bindings;
    bindings.RegisterInput(ActionLeft, InputMethod("keyboard", SDLK_LEFT));
    // Duplicates are kept rather than merged, which is why the list below has three entries.
    bindings.RegisterInput(ActionLeft, InputMethod("keyboard", SDLK_LEFT));
    bindings.RegisterInput(ActionLeft, InputMethod("joystick0-button", 14));
    InputMethod otherSlot("joystick0-button", 9);
    otherSlot.slot = 3;
    otherSlot.control = 1;
    bindings.RegisterInput(ActionRight, otherSlot);
    EXPECT_EQ(bindings.binds[ActionLeft].size(), 3u);
    EXPECT_EQ(bindings.GetKeyBind(ActionLeft, KeyboardKey), SDLK_LEFT);
    EXPECT_EQ(bindings.GetKeyBind(ActionLeft, JoystickButton), 14);
    EXPECT_TRUE(bindings.IsBound(SDLK_LEFT, KeyboardKey));
    EXPECT_FALSE(bindings.IsBound(SDLK_LEFT, JoystickButton));
    EXPECT_TRUE(bindings.IsBound(9, JoystickButton));  // slot and control do not matter

    // A key registered twice answers as one.
    testkit::PushKey(SDLK_LEFT, true);
    Frame();
    EXPECT_TRUE(bindings.KeyPress(ActionLeft));
    EXPECT_EQ(OVInput::GetKeyStatus(InputMethod("keyboard", SDLK_LEFT)), InputPressed);

    // The copy owns its own lists: erasing and clearing the original leaves it with both actions.
    // No frame passes in between, so the key still reads as pressed and the copy can answer
    // KeyPress.
    OVInput copy = bindings;
    bindings.EraseOn(ActionLeft);
    EXPECT_TRUE(bindings.binds[ActionLeft].empty());
    EXPECT_FALSE(bindings.KeyPress(ActionLeft));
    EXPECT_TRUE(copy.KeyPress(ActionLeft));
    bindings.clear();
    EXPECT_TRUE(bindings.binds.empty());
    EXPECT_EQ(copy.binds.size(), 2u);
}

TEST(GameBindingsTest, OneTableForTheWholeGame) {
    OVInput& bindings = GameBindings();
    // This goes into the one shared table and is not removed here, so it stays bound for whatever
    // runs later in the same process.
    bindings.RegisterInput(ActionStart, InputMethod("keyboard", SDLK_RETURN));
    EXPECT_EQ(&GameBindings(), &bindings);
    EXPECT_EQ(GameBindings().GetKeyBind(ActionStart, KeyboardKey), SDLK_RETURN);
    const OVKeyBinds order[] = {ActionUp, ActionDown, ActionLeft, ActionRight, ActionAttack, ActionJump,
                                ActionStart};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SettingsBindingOrder[i], order[i]);
    // Enum values and places in the settings order are different numbers: ActionAttack is 6 but
    // sits at index 4, and ActionStart is 8 at index 6. One must not be used as the other.
    EXPECT_EQ(static_cast<int>(ActionAttack), 6);
    EXPECT_EQ(static_cast<int>(ActionStart), 8);
}
