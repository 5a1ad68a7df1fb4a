// Callbacks that change the tree while it is being walked: the node whose
// callback clears it away, closes itself or adds a sibling stays valid until the
// walk is over, and the tree ends the frame as the callback left it.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/inputfixture.h"
#include "uinode.h"

using testkit::PushMouseButton;
using testkit::PushMouseMotion;

namespace {

// Lets a callback change the node tree in the middle of the update that fired it, and checks what
// the tree looks like once that update and the following render are over. A parameterized test
// combines a trigger, the input event that fires the child's callback, with an action, the change
// made to the tree. It wraps the child's recording callback so that the action follows it, then
// judges the result by the entries logged after the trigger. Two further tests compare clearing a
// node's children outside a walk with clearing them from within one.
enum class Trigger { Press, Release, Enter, Leave, Key };
// What the callback does to the tree. Clearing the mother is the hardest case, since it disposes
// of the node whose callback is still running.
enum class Action { ClearMother, CloseSelf, AddSibling };

// The name is a borrowed pointer, so the characters behind it must live as long as the registered
// test.
struct Case {
    const char* name;
    Trigger trigger;
    Action action;
};

class UIWalk : public testkit::InputTest, public ::testing::WithParamInterface<Case> {
protected:
    // Runs update and render back to back, so a node added or cleared during the update is also
    // seen by the drawing. It doesn't clear the log; the caller decides where recording starts.
    void Frame(UIBase& root, const std::function<void()>& events) {
        if (events) events();
        input->Update(1);
        root.Update(1);
        root.Render(GenericPoint<float>(0, 0));
    }
    // Log entries after the first one that starts with `prefix`.
    std::vector<std::string> After(const std::string& prefix) const {
        auto at = std::find_if(calls.begin(), calls.end(),
                               [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        if (at == calls.end()) return {};
        return {at + 1, calls.end()};
    }

    std::vector<std::string> calls;
};

TEST_P(UIWalk, ACallbackThatChangesTheTreeLeavesItSound) {
    const Case& c = GetParam();
    // The root covers 0..100, the child 0..50 and its sibling 60..90.
    RecordingNode root("R", calls, {0, 0}, nullptr, {100, 100});
    auto* child = new RecordingNode("C", calls, {0, 0}, nullptr, {50, 50});
    auto* sibling = new RecordingNode("S", calls, {60, 60}, nullptr, {30, 30});
    root.AddComponent(child);
    root.AddComponent(sibling);
    child->SetId("child");
    child->Listen();
    root.Listen();

    const char* heard = "";
    std::function<void()> events;
    // Each case first brings the child to the state just before its trigger, so that the decisive
    // frame fires the wanted callback. A leave needs the pointer inside beforehand; an enter needs
    // it not to have been there. The leave goes to 55,55, past the child's edge at 50 and short of
    // the sibling's at 60, but still on the root.
    switch (c.trigger) {
        case Trigger::Press:
            Frame(root, [] { PushMouseMotion(10, 10); });
            heard = "C.press";
            // The release in the same frame must not reach a node cleared on press.
            events = [] { PushMouseButton(1, true), PushMouseButton(1, false); };
            break;
        case Trigger::Release:
            Frame(root, [] { PushMouseMotion(10, 10), PushMouseButton(1, true); });
            heard = "C.release";
            events = [] { PushMouseButton(1, false); };
            break;
        case Trigger::Enter:
            heard = "C.enter";
            events = [] { PushMouseMotion(10, 10); };
            break;
        case Trigger::Leave:
            Frame(root, [] { PushMouseMotion(10, 10); });
            heard = "C.leave";
            events = [] { PushMouseMotion(55, 55); };
            break;
        case Trigger::Key:
            Frame(root, [] { PushMouseMotion(10, 10); });
            heard = "C.key";
            events = [] { testkit::PushKey(SDLK_a, true); };
            break;
    }

    auto act = [&root, child, c, this] {
        switch (c.action) {
            case Action::ClearMother: root.ClearChildrens(); break;
            case Action::CloseSelf: child->Close(); break;
            case Action::AddSibling: root.AddComponent(new RecordingNode("late", calls)); break;
        }
    };
    // Puts the action behind the callback that Listen installed. The old callback is copied into
    // the new one and runs first, so its log entry marks the point from which the tree is changed.
    // The new function object lives inside the child, so freeing the child during the action would
    // destroy the very code being run.
    auto wrap = [&act](auto& callback) {
        callback = [inner = callback, &act](auto... args) {
            inner(args...);
            act();
        };
    };
    switch (c.trigger) {
        case Trigger::Press: wrap(child->onMousePress); break;
        case Trigger::Release: wrap(child->onMouseRelease); break;
        case Trigger::Enter: wrap(child->onMouseEnter); break;
        case Trigger::Leave: wrap(child->onMouseLeave); break;
        case Trigger::Key: wrap(child->onKey); break;
    }

    // Drops the entries of the setup frames, so the search for the trigger finds the one from the
    // decisive frame.
    calls.clear();
    Frame(root, events);
    ASSERT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [heard](const std::string& entry) { return entry.rfind(heard, 0) == 0; }))
        << "the callback never fired";
    const std::vector<std::string> later = After(heard);
    auto has = [&later](const std::string& entry) { return std::count(later.begin(), later.end(), entry) > 0; };
    // The destructor's entry is left out, because a cleared node is still expected to log its
    // deletion.
    auto anyFrom = [&later](const std::string& prefix) {
        return std::any_of(later.begin(), later.end(), [&](const std::string& entry) {
            return entry.rfind(prefix, 0) == 0 && entry != prefix + "~";
        });
    };

    switch (c.action) {
        case Action::ClearMother:
            EXPECT_TRUE(root.children.empty());
            EXPECT_TRUE(has("C.~") && has("S.~")) << "deleted once the walk is over";
            EXPECT_FALSE(anyFrom("C.")) << "a cleared node hears nothing more";
            EXPECT_FALSE(anyFrom("S.")) << "nor does its sibling";
            EXPECT_TRUE(has("R.Render(0,0)")) << "the mother goes on";
            break;
        case Action::CloseSelf:
            // The pointer is still read after the frame: closing marks the node dead and keeps it
            // from being found by its id, but doesn't free it.
            EXPECT_TRUE(child->IsDead());
            EXPECT_EQ(root.GetChildById("child"), nullptr);
            EXPECT_TRUE(has("S.Update")) << "the sibling after it is still walked";
            break;
        case Action::AddSibling:
            // Fatal on purpose: three means child, sibling and exactly one late node, so the
            // action ran once. The late node is appended while the root's children are being
            // walked, and the walk has to reach it in the same pass.
            ASSERT_EQ(root.children.size(), 3u);
            EXPECT_TRUE(has("late.Update")) << "walked in the same pass";
            EXPECT_TRUE(has("late.Render(0,0)"));
            break;
    }

    // The tree keeps working in the next frames.
    calls.clear();
    // The point 70,70 lies on the sibling, outside the child, so the wrapped callbacks for press
    // and release don't run their action again.
    Frame(root, [] { PushMouseMotion(70, 70), PushMouseButton(1, true); });
    Frame(root, [] { PushMouseButton(1, false); });
    EXPECT_FALSE(calls.empty());
}

std::vector<Case> AllCases() {
    const std::pair<const char*, Trigger> triggers[] = {{"Press", Trigger::Press},
                                                         {"Release", Trigger::Release},
                                                         {"Enter", Trigger::Enter},
                                                         {"Leave", Trigger::Leave}};
    const std::pair<const char*, Action> actions[] = {
        {"ClearsTheMother", Action::ClearMother}, {"ClosesItself", Action::CloseSelf}, {"AddsASibling", Action::AddSibling}};
    // The cases keep bare pointers into these strings, so the strings have to outlive this
    // function.
    static std::vector<std::string> names;
    std::vector<Case> cases;
    // Room for all 4 * 3 = 12 names is taken up front. If the vector grew later, it would move its
    // strings, and a short string carries its characters inside itself, so pointers already handed
    // out would dangle.
    names.reserve(std::size(triggers) * std::size(actions));
    for (const auto& [tname, trigger] : triggers)
        for (const auto& [aname, action] : actions) {
            names.push_back(std::string(tname) + aname);
            cases.push_back({names.back().c_str(), trigger, action});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Callbacks, UIWalk, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(UINodeWalks, ClearingOutsideAnyWalkDeletesAtOnce) {
    std::vector<std::string> log;
    RecordingNode root("root", log);
    root.AddComponent(new RecordingNode("a", log));
    // Leaves only what the clearing itself writes; adding the child has already logged a
    // notification.
    log.clear();
    root.ClearChildrens();
    EXPECT_EQ(log, std::vector<std::string>{"a.~"});
    EXPECT_TRUE(root.children.empty());
}

TEST(UINodeWalks, ClearingDuringAnUpdateDefersTheDeletionToTheWalksEnd) {
    std::vector<std::string> log;
    RecordingNode root("root", log);
    auto* first = new RecordingNode("first", log);
    auto* second = new RecordingNode("second", log);
    root.AddComponent(first);
    root.AddComponent(second);
    // Runs inside the root's walk over its children. The count is still 2 right after the clear,
    // because the list keeps its nodes until the walk ends. The second node is no longer updated,
    // while the fresh one, added after the clear, still gets its turn before the two old ones are
    // deleted.
    first->onUpdate = [&root, &log](RecordingNode&) {
        root.ClearChildrens();
        log.push_back(root.children.size() == 2 ? "kept" : "gone");
        root.AddComponent(new RecordingNode("fresh", log));
    };
    log.clear();
    root.Update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"root.Update", "first.Update", "kept", "fresh.Notify", "fresh.Update",
                                             "first.~", "second.~"}));
    ASSERT_EQ(root.children.size(), 1u) << "a node added after the clear stays";
    EXPECT_EQ(static_cast<RecordingNode*>(root.children[0].get())->name, "fresh");
}

}  // namespace
