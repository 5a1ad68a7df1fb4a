/*
 * Follows joysticks from being attached to being closed, using SDL virtual devices and one hub
 * update per frame. The hub keeps them in two ways: a map from SDL instance ID to the owned
 * joystick, and eight numbered slots that GetJoystick reads. Attaching, detaching and setting
 * inputs only change SDL's side; the hub catches up at the next Frame. The last test goes through
 * the whole game's start and shutdown instead of the fixture.
 */
#include "core/app/gamebase.h"
#include "support/inputfixture.h"

using testkit::AttachVirtualJoystick;
using testkit::InputTest;

namespace {
// SDL finds a joystick by instance ID only while it is open, so a null result means the handle was
// closed.
bool HandleOpenInSdl(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id) != nullptr; }
}  // namespace

TEST_F(InputTest, JoysticksPresentAtStartAreOpenedSlottedAndLogged) {
    const SDL_JoystickID pad = AttachVirtualJoystick("Pad A", 2, 4, 1);
    const SDL_JoystickID tilt = AttachVirtualJoystick("Tilt", 3, 0, 0);
    ASSERT_GE(pad, 0) << SDL_GetError();
    ASSERT_GE(tilt, 0);
    // Both devices exist before this call, so init itself has to find and open them; no frame has
    // handled an added event for them yet.
    input->init();
    EXPECT_TRUE(log.Has("Joystick 0 [Pad A] has 4 B, 2 A, 1 H"));
    EXPECT_TRUE(log.Has("Joystick 1 [Tilt] has 0 B, 3 A, 0 H"));
    EXPECT_EQ(input->joystickCount, 2);
    // Slot 1 is picked because Tilt has three axes while Pad A has two. The index is only noted
    // here: the accelerometer is not in use until something sets it.
    EXPECT_EQ(input->accelerometerIndex, 1);
    EXPECT_FALSE(input->accelerometerInUse);
    ASSERT_NE(input->GetJoystick(0), nullptr);
    EXPECT_EQ(input->GetJoystick(0)->instanceId, pad);
    EXPECT_EQ(input->GetJoystick(0)->name, "Pad A");
    ASSERT_NE(input->GetJoystick(1), nullptr);
    EXPECT_EQ(input->GetJoystick(1)->instanceId, tilt);
    EXPECT_EQ(input->GetJoystick(2), nullptr);
    // There are eight slots, 0 to 7, so 8 is the first index past the end. Indexes out of range
    // answer null just as an empty slot does.
    EXPECT_EQ(input->GetJoystick(8), nullptr);
    EXPECT_EQ(input->GetJoystick(-1), nullptr);

    // SDL announces the devices present at start as added: nothing changes.
    Joystick* first = input->GetJoystick(0);
    Frame();
    EXPECT_EQ(input->joysticks.size(), 2u);
    EXPECT_EQ(input->GetJoystick(0), first);
    EXPECT_EQ(input->GetJoystick(2), nullptr);
}

TEST_F(InputTest, PluggedInPadDeliversButtonsAxesAndHats) {
    const SDL_JoystickID id = AttachVirtualJoystick("Pad", 2, 6, 1);
    ASSERT_GE(id, 0) << SDL_GetError();
    Frame();
    Joystick* pad = input->GetJoystick(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->instanceId, id);
    EXPECT_EQ(input->joystickCount, 1);
    EXPECT_EQ(pad->numButtons, 6);

    // States run 3 on the press frame, 2 while held, 1 on the release frame and 0 at rest. The
    // button number shows in pressedButton for the press frame alone and is -1 otherwise, so it
    // can't be used to ask whether a button is still down.
    const struct {
        int value;  // what the pad's button 3 reports before the frame
        int state;
        int pressedButton;
    } frames[] = {{1, 3, 3}, {1, 2, -1}, {0, 1, -1}, {0, 0, -1}};
    for (const auto& f : frames) {
        SDL_JoystickSetVirtualButton(pad->device, 3, static_cast<Uint8>(f.value));
        Frame();
        EXPECT_EQ(pad->buttons[3], f.state);
        EXPECT_EQ(pad->pressedButton, f.pressedButton);
    }

    SDL_JoystickSetVirtualAxis(pad->device, 1, -20000);
    SDL_JoystickSetVirtualHat(pad->device, 0, SDL_HAT_LEFTUP);
    Frame();
    EXPECT_EQ(pad->axes[1], -20000);
    EXPECT_EQ(pad->hats[0], SDL_HAT_LEFTUP);
}

TEST_F(InputTest, UnpluggedPadIsClosedAndItsSlotFreed) {
    const SDL_JoystickID a = AttachVirtualJoystick("A", 0, 2, 0);
    const SDL_JoystickID b = AttachVirtualJoystick("B", 0, 2, 0);
    Frame();
    ASSERT_NE(input->GetJoystick(1), nullptr);
    // Kept to show that removing the first pad neither moves nor reopens the second one.
    Joystick* second = input->GetJoystick(1);

    ASSERT_TRUE(testkit::DetachVirtualJoystick(a));
    Frame();
    EXPECT_EQ(input->GetJoystick(0), nullptr);
    EXPECT_EQ(input->GetJoystick(1), second);
    EXPECT_EQ(input->joystickCount, 1);
    // The entry for a removed pad stays in the map with a null pointer, so code that finds an ID
    // must still check the pointer. The count is tested first because operator[] would create a
    // missing entry itself.
    ASSERT_EQ(input->joysticks.count(a), 1u);
    EXPECT_EQ(input->joysticks[a], nullptr);
    // The removed pad's handle went back to SDL; the other one is still open.
    EXPECT_FALSE(HandleOpenInSdl(a));
    EXPECT_TRUE(HandleOpenInSdl(b));

    // Late events for the removed pad are dropped.
    SDL_Event late{};
    late.type = SDL_JOYBUTTONDOWN;
    late.jbutton.which = a;
    late.jbutton.button = 1;
    late.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&late);
    Frame();
    // The late button press must not bring the joystick back: its entry is still null.
    EXPECT_EQ(input->joysticks[a], nullptr);

    // The next pad takes the lowest free slot.
    const SDL_JoystickID c = AttachVirtualJoystick("C", 0, 2, 0);
    Frame();
    ASSERT_NE(input->GetJoystick(0), nullptr);
    // A freed slot 0 while B kept slot 1, so C goes to 0 and B's number does not change.
    EXPECT_EQ(input->GetJoystick(0)->instanceId, c);
    EXPECT_EQ(input->GetJoystick(1), second);
}

TEST_F(InputTest, TwoPadsPluggedInWithinOneFrameAreBothOpened) {
    const SDL_JoystickID a = AttachVirtualJoystick("A", 0, 2, 0);
    const SDL_JoystickID b = AttachVirtualJoystick("B", 0, 2, 0);
    // A single update has to handle both added events; slots follow the order of attaching.
    Frame();
    EXPECT_EQ(input->joystickCount, 2);
    ASSERT_NE(input->GetJoystick(0), nullptr);
    ASSERT_NE(input->GetJoystick(1), nullptr);
    EXPECT_EQ(input->GetJoystick(0)->instanceId, a);
    EXPECT_EQ(input->GetJoystick(1)->instanceId, b);
    EXPECT_TRUE(input->GetJoystick(1)->IsOpen());
}

TEST_F(InputTest, PadPluggedAndUnpluggedBeforeAFrameLeavesNothing) {
    const SDL_JoystickID a = AttachVirtualJoystick("A", 0, 2, 0);
    ASSERT_TRUE(testkit::DetachVirtualJoystick(a));
    const SDL_JoystickID b = AttachVirtualJoystick("B", 0, 2, 0);
    Frame();
    // Pad A was gone before the hub could open it, so it leaves no entry at all, unlike a pad that
    // is removed after being opened, whose entry stays as null. B therefore gets slot 0.
    EXPECT_EQ(input->joysticks.count(a), 0u);
    ASSERT_NE(input->GetJoystick(0), nullptr);
    EXPECT_EQ(input->GetJoystick(0)->instanceId, b);
    EXPECT_EQ(input->GetJoystick(1), nullptr);
}

TEST_F(InputTest, NinthPadIsOpenedButGetsNoSlot) {
    // One more than the eight slots. The first eight fill them in attach order, and the ninth
    // lives only in the map.
    SDL_JoystickID ids[9];
    for (SDL_JoystickID& id : ids) id = AttachVirtualJoystick("Pad", 0, 2, 0);
    Frame();
    EXPECT_EQ(input->joysticks.size(), 9u);
    for (int slot = 0; slot < 8; ++slot) {
        ASSERT_NE(input->GetJoystick(slot), nullptr);
        EXPECT_EQ(input->GetJoystick(slot)->instanceId, ids[slot]);
    }
    // GetJoystick can't reach a pad without a slot, so the test looks it up by instance ID.
    Joystick* ninth = input->joysticks[ids[8]].get();
    ASSERT_NE(ninth, nullptr);
    // Still updated and fed with its events.
    SDL_JoystickSetVirtualButton(ninth->device, 0, 1);
    Frame();
    EXPECT_EQ(ninth->buttons[0], InputPressed);
    Frame();
    EXPECT_EQ(ninth->buttons[0], InputHeld);
}

TEST_F(InputTest, CloseGivesEveryHandleBackAndLeavesAUsableHub) {
    const SDL_JoystickID a = AttachVirtualJoystick("A", 0, 2, 0);
    const SDL_JoystickID b = AttachVirtualJoystick("B", 0, 2, 0);
    Frame();
    ASSERT_TRUE(HandleOpenInSdl(a));
    input->Close();
    EXPECT_FALSE(HandleOpenInSdl(a));
    EXPECT_FALSE(HandleOpenInSdl(b));
    EXPECT_TRUE(input->joysticks.empty());
    EXPECT_EQ(input->GetJoystick(0), nullptr);
    // Updating with the map and slots empty must still work after Close.
    Frame();
}

TEST(InputShutdown, GameCloseClosesTheJoysticksBeforeSdlQuits) {
    // The fixture is not used because the game has to start and stop SDL itself: the order of
    // steps inside its Close is what is tested.
    Game::startFlags = StartFlag::Sdl | StartFlag::Input;
    g_game.init("input test");
    ASSERT_GE(AttachVirtualJoystick("Pad", 0, 2, 0), 0) << SDL_GetError();
    // No Frame helper exists outside the fixture, so the hub is updated directly to make it open
    // the pad.
    InputManager::GetInstance()->Update(1.0f);
    ASSERT_EQ(InputManager::GetInstance()->joysticks.size(), 1u);
    g_game.Close();
    // Nothing is left for the hub's destructor, which runs after SDL has quit.
    EXPECT_TRUE(InputManager::GetInstance()->joysticks.empty());
    EXPECT_EQ(InputManager::GetInstance()->GetJoystick(0), nullptr);
}
