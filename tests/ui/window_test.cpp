// Windows and the text prompt: the focus rules, the update hook, the drawing, and
// the prompt handing its text over once, also when its receiver clears it away.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/objectwatch.h"
#include "objects/typechecker.h"
#include "support/pushedstate.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/textinput.h"
#include "ui/window.h"
#include "uinode.h"
#include "widgetfixture.h"

using namespace widgets;

namespace {

// Checks windows and the text prompt by feeding them SDL events and looking at focus, logged
// calls, pixels and the text handed over. Plain windows are stepped directly as the root of a
// tree, while most prompt tests give the prompt to a game state that updates and draws its
// windows. The last group makes the prompt's own callbacks close or clear parts of the tree, and
// listens for destroyed objects to see that nothing is freed before the running input step is
// over.
TEST_F(WidgetTest, AWindowTakesTheFocusAndLosesItToTheLeftButtonElsewhere) {
    Window window(GenericRect<float>{20, 20, 50, 50}, nullptr);
    struct Row {
        const char* name;
        std::vector<Event> events;
        bool focused;
    };
    // The rows share one window and one pointer, so their order matters. The window spans 20..70
    // with both edges inside. Only the left button takes the focus away, on a press or a release
    // outside: the right press at 100,100 leaves it, the left press there drops it. Dragging out
    // to 71,30 with the button held keeps the focus until the release.
    const Row rows[] = {
        {"a left press inside", {Move(30, 30), Down(1)}, true},
        {"let go inside", {Up(1)}, true},
        {"a right press outside", {Move(100, 100), Down(3)}, true},
        {"let go outside", {Up(3)}, true},
        {"a left press outside", {Down(1)}, false},
        {"let go outside again", {Up(1)}, false},
        {"a right press inside, through the window's callback", {Move(70, 70), Down(3)}, true},
        {"a left press on the right edge", {Up(3), Down(1)}, true},
        {"dragged out", {Move(71, 30)}, true},
        {"let go outside", {Up(1)}, false},
    };
    for (const Row& row : rows) {
        Step(window, row.events);
        EXPECT_EQ(window.focused, row.focused) << row.name;
    }
}

TEST_F(WidgetTest, ADefaultWindowIsEmptyAndInsideOnlyAtItsCorner) {
    Window plain;
    EXPECT_EQ(plain.w, 0);
    EXPECT_EQ(plain.h, 0);
    EXPECT_EQ(plain.x, 0);
    EXPECT_EQ(plain.mother, nullptr);
    // Both edges count as inside, so with a size of zero one single point is left.
    EXPECT_TRUE(plain.IsInside(0, 0));
    EXPECT_FALSE(plain.IsInside(1, 0));
    EXPECT_FALSE(plain.IsInside(0, 1));
    EXPECT_FALSE(plain.onMousePress) << "no focus on a press of any button";
    EXPECT_FALSE(plain.onUpdate);
    // The right button focuses a window only through its press callback, which a default window
    // lacks.
    Step(plain, {Move(0, 0), Down(3)});
    EXPECT_FALSE(plain.focused);
    Step(plain, {Up(3), Down(1)});
    EXPECT_TRUE(plain.focused) << "the left button still focuses it at its corner";

    UIBase mother;
    mother.position = GenericPoint<float>(5, 7);
    // Writing the position doesn't move anything by itself; this call works out the mother's
    // absolute corner. The framed window then adds its own offset to it: 5 + 10 = 15 and 7 + 10 =
    // 17.
    mother.NotifyChildrens();
    auto* framed = new Window(GenericRect<float>{10, 10, 30, 20}, &mother);
    EXPECT_EQ(framed->x, 15);
    EXPECT_EQ(framed->y, 17);
    EXPECT_EQ(framed->w, 30);
    EXPECT_TRUE(framed->onMousePress);
    EXPECT_TRUE(framed->onUpdate) << "one that does nothing";
    // Naming a mother in the constructor sets the link and the place only. The mother doesn't hold
    // the window until it is added, and from then on she owns it.
    EXPECT_TRUE(mother.children.empty());
    EXPECT_TRUE(mother.AddComponent(framed));
}

TEST_F(WidgetTest, OnUpdateRunsAfterTheWindowsUpdateAlsoWhileHidden) {
    std::vector<std::string> log;
    Window window(GenericRect<float>{0, 0, 50, 50}, nullptr);
    window.AddComponent(new RecordingNode("child", log));
    log.clear();
    window.onUpdate = [&](UIBase* node, float dt) {
        log.push_back(std::string(node == &window ? "window" : "?") + ".onUpdate(" + std::to_string(int(dt)) + ")");
    };
    window.Update(2);
    window.Hide();
    window.Update(3);
    // The child was not hidden itself, so its missing second entry shows that a hidden window
    // doesn't update its children, though its hook still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"child.Update", "window.onUpdate(2)", "window.onUpdate(3)"}));
}

TEST_F(WidgetTest, AWindowDrawsItsBackgroundAndFrameUnderItsChildren) {
    Window window(GenericRect<float>{10, 10, 60, 40}, nullptr);
    window.AddComponent(new Button({5, 5}, "b", nullptr));
    const uint32_t back = Rgb(100, 120, 100);
    Draw(window);
    EXPECT_EQ(Pixel(10, 10), back) << "the default frame's alpha is 0";
    // Drawing stops one pixel short of the far edge: 10 + 60 - 1 = 69 and 10 + 40 - 1 = 49. The
    // inside test for the mouse does include that edge.
    EXPECT_EQ(Pixel(69, 49), back);
    EXPECT_EQ(Pixel(70, 50), kBlack);
    EXPECT_EQ(Pixel(15, 15), kBlack) << "the button's frame over the background";
    EXPECT_EQ(Pixel(16, 16), Rgb(100, 100, 110));

    // With an opaque frame colour the outermost pixels, such as 10,10 and 69,30, belong to the
    // frame, and the background starts one pixel further in.
    window.style.foreColor = SDL_Color{250, 0, 0, 255};
    window.style.backColor = SDL_Color{0, 0, 200, 255};
    window.Hide();
    Draw(window);
    EXPECT_EQ(Pixel(10, 10), Rgb(250, 0, 0)) << "hidden, it still draws its frame";
    EXPECT_EQ(Pixel(69, 30), Rgb(250, 0, 0));
    EXPECT_EQ(Pixel(16, 16), Rgb(0, 0, 200)) << "and background, but not its children";
}

class Prompt : public WidgetTest {
protected:
    void TearDown() override {
        // The windows have to go first, while the renderer, the resources and the input hub they
        // were built on are still up; the base class takes those down.
        state.windows.clear();
        WidgetTest::TearDown();
    }
    // One frame of the state's windows after the hub has pumped the events.
    void Frame(const std::vector<Event>& events) {
        for (const Event& push : events) push();
        input->Update(1);
        state.UpdateWindowses(1);
        state.RenderWindowses();
    }
    // Clicks into the input field first, because typed keys go to the focused field. The point is
    // fixed for a prompt at 0,0, whose field has its corner at 70,40.
    void TypeInto(const std::vector<SDL_Keycode>& keys) {
        Frame({Move(75, 45), Down(1)});
        Frame({Up(1)});
        for (SDL_Keycode key : keys) {
            Frame({Key(key, true)});
            Frame({Key(key, false)});
        }
    }
    // A press and a release over the confirm button, in frames of their own.
    void ClickButton(int button) {
        // Fits a prompt at 0,0 too, with the button's corner at 70,180. That is below the visible
        // screen, which doesn't matter to events pushed with their coordinates.
        Frame({Move(75, 185), Down(button)});
        Frame({Up(button)});
    }

    testkit::IdleState state;
    std::vector<std::string> received;
    GetTextWindow::DoneCallback record = [this](std::string text) { received.push_back(text); };
};

TEST_F(Prompt, HoldsALabelAnInputAndAButtonAtFixedPlaces) {
    GetTextWindow prompt({30, 10}, nullptr, record, "Name", "OK", "init");
    EXPECT_EQ(prompt.w, 200);
    EXPECT_EQ(prompt.h, 200);
    ASSERT_EQ(prompt.children.size(), 3u);
    struct Row {
        const char* name;
        int type;
        float x, y;
        const char* text;
    };
    // Absolute places for a prompt at 30,10. The input's own offset is 70,40, giving 100,50, and
    // the button's is 70,180, giving 100,190.
    const Row rows[] = {
        {"label", Types::Get<Label>(), 110, 12, "Name"},
        {"input", Types::Get<TextInput>(), 100, 50, "init"},
        {"button", Types::Get<Button>(), 100, 190, "OK"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const UIBase& child = *prompt.children[i];
        EXPECT_TRUE(child.Is(rows[i].type)) << rows[i].name;
        EXPECT_EQ(child.x, rows[i].x) << rows[i].name;
        EXPECT_EQ(child.y, rows[i].y) << rows[i].name;
        EXPECT_EQ(child.mother, &prompt) << rows[i].name;
        EXPECT_EQ(child.GetText(), rows[i].text) << rows[i].name;
    }
    // Moved to the origin, the prompt leaves the button at its bare offset. The children are
    // placed anew by the notification, not by the assignment.
    prompt.position = GenericPoint<float>(0, 0);
    prompt.NotifyChildrens();
    EXPECT_EQ(prompt.children[2]->x, 70) << "the children follow the window";
    EXPECT_EQ(prompt.children[2]->y, 180) << "below the 144 rows of the screen";
}

TEST_F(Prompt, HandsTheTypedTextToItsReceiverOnce) {
    struct Row {
        const char* name;
        const char* initial;
        std::vector<SDL_Keycode> keys;
        int button;
        const char* text;
    };
    // Typing appends to the initial text, so "a" and the key b give "ab". An empty text is a valid
    // answer and is still handed over.
    const Row rows[] = {
        {"typed text", "", {SDLK_h, SDLK_i}, 1, "hi"},
        {"the initial text untouched", "start", {}, 1, "start"},
        {"a right-button release confirms too", "a", {SDLK_b}, 3, "ab"},
        {"the middle button too", "", {SDLK_c}, 2, "c"},
        {"backspacing everything gives an empty text", "ab", {SDLK_BACKSPACE, SDLK_BACKSPACE}, 1, ""},
    };
    for (const Row& row : rows) {
        received.clear();
        auto* prompt = new GetTextWindow({0, 0}, nullptr, record, "Name", "OK", row.initial);
        state.AddWindow(prompt);
        TypeInto(row.keys);
        // Typing alone must not hand anything over; only the button does.
        EXPECT_TRUE(received.empty()) << row.name;
        ClickButton(row.button);
        EXPECT_EQ(received, std::vector<std::string>{row.text}) << row.name;
        EXPECT_TRUE(prompt->IsDead()) << row.name;

        // Dead, its owner skips it; updated by hand, it still confirms only once.
        ClickButton(row.button);
        Frame({Move(75, 185), Down(row.button), Up(row.button)});
        // The hub isn't pumped again, so the press and release of the frame before are still its
        // current state. The dead prompt therefore sees a full click on its button and has to
        // ignore it.
        prompt->Update(1);
        EXPECT_EQ(received.size(), 1u) << row.name;
    }
}

// The receiver is an empty function here, and calling it would throw, so the prompt has to test it
// before closing.
TEST_F(Prompt, WithoutAReceiverItOnlyCloses) {
    auto* prompt = new GetTextWindow({0, 0}, nullptr, nullptr, "Name", "OK", "x");
    state.AddWindow(prompt);
    ClickButton(1);
    EXPECT_TRUE(prompt->IsDead());
}

TEST_F(Prompt, ReleasingElsewhereDoesNotConfirm) {
    auto* prompt = new GetTextWindow({0, 0}, nullptr, record, "Name", "OK", "x");
    state.AddWindow(prompt);
    // A press on the button is not enough when the release happens off it. The right click that
    // follows lands on the input field, so it doesn't confirm either.
    Frame({Move(75, 185), Down(1)});
    Frame({Move(150, 100), Up(1)});
    Frame({Move(75, 45), Down(3)});
    Frame({Up(3)});
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(prompt->IsDead());
}

// What the receiver or a key callback does to the tree while the prompt's input
// step is running.
enum class Trigger { Confirm, Key };
// Clearing the mother disposes of the prompt itself, clearing the prompt disposes of the field or
// button whose callback is running, and closing twice checks that a second close does no harm.
enum class Action { ClearMother, CloseTwice, ClearPrompt };

struct Meddling {
    const char* name;
    Trigger trigger;
    Action action;
};

// Global because the listener is a plain function and can't carry state. The addresses are only
// compared, not followed, as the objects behind them are gone.
std::vector<const void*> g_gone;
void NoteGone(const void* object) { g_gone.push_back(object); }
bool Gone(const void* object) { return std::find(g_gone.begin(), g_gone.end(), object) != g_gone.end(); }

class PromptMeddling : public WidgetTest, public ::testing::WithParamInterface<Meddling> {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Emptied before listening starts, so objects destroyed in an earlier case don't count.
        g_gone.clear();
        objectwatch::AddListener(NoteGone);
    }
    void TearDown() override {
        // Removed before the base class tears down, so the listener doesn't outlast the test or
        // record what that step destroys.
        objectwatch::RemoveListener(NoteGone);
        WidgetTest::TearDown();
    }
};

TEST_P(PromptMeddling, FreesNothingUnderTheRunningInputStep) {
    const Meddling& m = GetParam();
    Window root(GenericRect<float>{0, 0, 160, 144}, nullptr);
    GetTextWindow* prompt = nullptr;
    std::vector<std::string> received;
    // Starts as true so the test also fails if the callback doesn't run at all; only the action
    // can set it to false.
    bool goneDuringCallback = true;
    auto act = [&] {
        switch (m.action) {
            case Action::ClearMother: root.ClearChildrens(); break;
            case Action::CloseTwice:
                prompt->Close();
                prompt->Close();
                break;
            case Action::ClearPrompt: prompt->ClearChildrens(); break;
        }
        // The order matters: the children are read only if the prompt is still there. Even after a
        // clear the field is still at index 1, because the list keeps its nodes until the walk is
        // over.
        goneDuringCallback = Gone(prompt) || Gone(prompt->children[1].get());
    };
    auto done = [&](std::string text) {
        received.push_back(text);
        if (m.trigger == Trigger::Confirm) act();
    };
    // The action reaches the prompt through a captured reference, so this assignment has to come
    // before any event is stepped.
    prompt = new GetTextWindow({0, 0}, &root, done, "Name", "OK", "a");
    ASSERT_TRUE(root.AddComponent(prompt));
    // Remembered now because the list may be empty later. Afterwards only the address is looked up
    // among the destroyed objects.
    UIBase* input = prompt->children[1].get();
    if (m.trigger == Trigger::Key) input->onKey = [&](UIBase*, int) { act(); };

    // Gives the field the focus, so that the b typed next is added to the initial "a".
    Click(root, 75, 45);
    if (m.trigger == Trigger::Key) {
        Step(root, {Key(SDLK_b, true)});
    } else {
        Step(root, {Key(SDLK_b, true)});
        // The release on the button, one frame after this press, is what confirms; the receiver
        // then gets "ab" and carries out the action.
        Step(root, {Key(SDLK_b, false), Move(75, 185), Down(1)});
        Step(root, {Up(1)});
    }
    EXPECT_FALSE(goneDuringCallback) << "nothing is freed while the step runs";
    switch (m.action) {
        case Action::ClearMother:
            EXPECT_TRUE(root.children.empty());
            EXPECT_TRUE(Gone(prompt)) << "freed once the walk is over";
            if (m.trigger == Trigger::Key) {
                EXPECT_TRUE(received.empty());
            }
            break;
        case Action::CloseTwice:
            EXPECT_TRUE(prompt->IsDead());
            // Closing only marks the prompt as dead. The root still holds it, so reading it here
            // is valid.
            EXPECT_FALSE(Gone(prompt));
            break;
        case Action::ClearPrompt:
            EXPECT_TRUE(prompt->children.empty());
            EXPECT_TRUE(Gone(input));
            EXPECT_FALSE(Gone(prompt));
            break;
    }
    if (m.trigger == Trigger::Confirm) {
        EXPECT_EQ(received, std::vector<std::string>{"ab"});
    }

    // The tree goes on, and a second confirm never comes.
    Step(root, {Move(75, 185), Down(1)});
    Step(root, {Up(1)});
    root.Render(GenericPoint<float>(0, 0));
    // At most one, as the bound serves both triggers: the confirm cases have already received
    // their text once, and the key cases receive none.
    EXPECT_LE(received.size(), 1u);
}

// Two triggers times three actions, six cases. The names are string literals, so the stored
// pointers stay valid for the whole run.
const Meddling kMeddlings[] = {
    {"ConfirmClearsTheMother", Trigger::Confirm, Action::ClearMother},
    {"ConfirmClosesTwice", Trigger::Confirm, Action::CloseTwice},
    {"ConfirmClearsThePrompt", Trigger::Confirm, Action::ClearPrompt},
    {"KeyClearsTheMother", Trigger::Key, Action::ClearMother},
    {"KeyClosesTwice", Trigger::Key, Action::CloseTwice},
    {"KeyClearsThePrompt", Trigger::Key, Action::ClearPrompt},
};

INSTANTIATE_TEST_SUITE_P(Callbacks, PromptMeddling, ::testing::ValuesIn(kMeddlings),
                         [](const ::testing::TestParamInfo<Meddling>& info) { return std::string(info.param.name); });

}  // namespace
