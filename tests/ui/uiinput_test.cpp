// Mouse and key callbacks fired by the node's input step, driven by real SDL
// events through the input hub's pump.
#include <gtest/gtest.h>

#include "support/inputfixture.h"
#include "uinode.h"

namespace {

// Drives a small node tree through SDL's event queue and the input hub, then compares the
// callbacks the nodes record with the expected list, order included. A frame has a fixed order:
// events are pushed, the hub turns them into the current mouse and key state, and the tree's
// update reads that state. The nodes hold a reference to one shared log, so the order of its
// entries is the order in which nodes were served.
class UIInput : public testkit::InputTest {
protected:
    // One frame: the events, the hub, then the tree; only the callbacks are kept.
    std::vector<std::string> Frame(UIBase& root, const std::vector<std::function<void()>>& events) {
        for (const auto& push : events) push();
        input->Update(1);
        // Cleared after the hub and just before the tree's update, so entries from building the
        // tree or from an earlier frame can't show up in this frame's result.
        calls.clear();
        root.Update(1);
        std::vector<std::string> callbacks;
        for (const std::string& entry : calls)
            if (entry.find(".Update") == std::string::npos) callbacks.push_back(entry);
        return callbacks;
    }

    std::vector<std::string> calls;
};

std::function<void()> Move(int x, int y) {
    return [x, y] { testkit::PushMouseMotion(x, y); };
}
std::function<void()> Button(int button, bool down) {
    return [button, down] { testkit::PushMouseButton(button, down); };
}
std::function<void()> Key(SDL_Keycode key) {
    return [key] { testkit::PushKey(key, true); };
}

TEST_F(UIInput, CallbacksFollowTheMouseChildrenFirst) {
    // The child overlaps its mother's lower right corner: 10..30 and 20..40.
    RecordingNode mother("M", calls, {10, 10}, nullptr, {20, 20});
    auto* child = new RecordingNode("C", calls, {10, 10}, nullptr, {20, 20});
    // The mother owns the child from here on. Its place is relative to hers: 10 + 10 puts its
    // corner at 20.
    mother.AddComponent(child);
    mother.Listen();
    child->Listen();

    struct Step {
        const char* name;
        std::vector<std::function<void()>> events;
        std::vector<std::string> callbacks;
    };
    // The steps build on each other: pointer, held buttons and inside flags carry over, so a step
    // can't be moved or removed alone. The press without moving lands at 15,15 because of the move
    // two steps earlier. Both edges count as inside: 30,30 is still on the mother, 31,30 is not.
    const Step steps[] = {
        {"nothing yet", {}, {}},
        {"into the mother", {Move(15, 15)}, {"M.enter(15,15)"}},
        {"no move, no second enter", {}, {}},
        {"press without moving", {Button(1, true)}, {"M.press1(15,15)"}},
        {"release", {Button(1, false)}, {"M.release1(15,15)"}},
        {"into both", {Move(25, 25)}, {"C.enter(25,25)"}},
        {"press and release in one frame reach both",
         {Button(3, true), Button(3, false)},
         {"C.press3(25,25)", "C.release3(25,25)", "M.press3(25,25)", "M.release3(25,25)"}},
        {"on the mother's bottom-right edge", {Move(30, 30)}, {}},
        {"just past it", {Move(31, 30)}, {"M.leave(31,30)"}},
        {"out of both", {Move(100, 100)}, {"C.leave(100,100)"}},
        {"press outside", {Button(1, true)}, {}},
        {"released outside", {Button(1, false)}, {}},
        {"a click on the way in: press before enter",
         {Move(12, 12), Button(1, true)},
         {"M.press1(12,12)", "M.enter(12,12)"}},
        {"a key reaches every node", {Key(SDLK_a)}, {"C.key97", "M.key97"}},
    };
    for (const Step& step : steps) EXPECT_EQ(Frame(mother, step.events), step.callbacks) << step.name;
}

TEST_F(UIInput, AHiddenNodeAndItsChildrenStaySilentUntilShown) {
    RecordingNode mother("M", calls, {0, 0}, nullptr, {50, 50});
    auto* child = new RecordingNode("C", calls, {0, 0}, nullptr, {50, 50});
    mother.AddComponent(child);
    mother.Listen();
    child->Listen();
    EXPECT_EQ(Frame(mother, {Move(5, 5)}), (std::vector<std::string>{"C.enter(5,5)", "M.enter(5,5)"}));
    mother.Hide();
    EXPECT_TRUE(Frame(mother, {Move(100, 100), Button(1, true), Key(SDLK_b)}).empty());
    EXPECT_TRUE(mother.mouseInside) << "the leave waits until the node runs again";
    mother.Show();
    // No event is pushed here. The leave comes from comparing the hub's last position with the
    // kept inside flag, while the press and key of the hidden frame are not made up for.
    EXPECT_EQ(Frame(mother, {}), (std::vector<std::string>{"C.leave(100,100)", "M.leave(100,100)"}));
}

TEST_F(UIInput, EmptyCallbacksAreSkipped) {
    UIBase node;
    node.w = node.h = 10;
    // Calling an empty std::function throws, so the node has to test each callback first. Frame 0
    // brings the enter and the press, frame 1 the release; both bring a key.
    for (int frame = 0; frame < 2; ++frame) {
        testkit::PushMouseMotion(5, 5);
        testkit::PushMouseButton(1, frame == 0);
        testkit::PushKey(SDLK_c, true);
        input->Update(1);
        node.Update(1);
    }
    EXPECT_TRUE(node.mouseInside);
}

}  // namespace
