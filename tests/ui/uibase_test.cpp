// The UI node's tree: ids, layout relative to the mother, the walks over children
// and what a node refuses to adopt.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/genericstate.h"
#include "support/logcapture.h"
#include "support/pushedstate.h"
#include "uinode.h"

namespace {

using Bare = testkit::IdleState;

TEST(UINodeIds, PlainNodesTakeOneNumberAndDerivedOnesTwo) {
    // The counter is shared by all nodes in the process, so it is reset to make the ids
    // predictable.
    UIBase::g_ID = 0;
    std::vector<std::string> log;
    UIBase first;
    RecordingNode derived("d", log);
    UIBase after;
    EXPECT_EQ(first.GetId(), "uiobj0000");
    // The derived node is named after the first of its two numbers, 1; the second, 2, appears in
    // no id.
    EXPECT_EQ(derived.GetId(), "uiobj0001");
    EXPECT_EQ(after.GetId(), "uiobj0003");
    UIBase::g_ID = 12345;
    UIBase big;
    // Four digits are the least an id shows, not the most: longer numbers are written in full.
    EXPECT_EQ(big.GetId(), "uiobj12345");
}

TEST(UINodeDefaults, ANewNodeCopiesTheBaseStyle) {
    UIStyle::BaseStyle.fontSize = 9;
    UIBase node;
    // Restoring the defaults does two jobs: it shows that the node holds a copy and not a
    // reference, and it keeps the size 9 from later nodes.
    UIStyle::BaseStyle = UIStyle();
    EXPECT_EQ(node.style.fontSize, 9);
    EXPECT_EQ(UIStyle().font, "data/ui-font.ttf");
    EXPECT_EQ(UIStyle().backColor.g, 120);
    EXPECT_FALSE(node.text.IsWorking());
    EXPECT_FALSE(node.sprite.IsLoaded());
    EXPECT_FALSE(node.IsOwned());
}

TEST(UINodeLayout, ChildrenStandRelativeToTheirMother) {
    // The log is declared before the nodes so that it outlives them: their destructors still write
    // to it.
    std::vector<std::string> log;
    RecordingNode root("root", log, {10, 20});
    auto* child = new RecordingNode("child", log, {3, 4});
    auto* grandchild = new RecordingNode("grandchild", log, {1, 1});
    EXPECT_EQ(child->x, 3);
    ASSERT_TRUE(child->AddComponent(grandchild));
    // The grandchild was placed under an unattached child, so adopting the child has to lay out
    // its whole subtree again: 10 + 3 = 13 for the child and 13 + 1 = 14 for the grandchild.
    ASSERT_TRUE(root.AddComponent(child));
    EXPECT_EQ(child->mother, &root);
    EXPECT_EQ(child->x, 13);
    EXPECT_EQ(child->y, 24);
    EXPECT_EQ(grandchild->x, 14);
    EXPECT_EQ(grandchild->y, 25);

    // Moving the root and recomputing moves the subtree; a dead child keeps its place.
    auto* closed = new RecordingNode("closed", log, {5, 5});
    root.AddComponent(closed);
    closed->Close();
    root.position = GenericPoint<float>(100, 200);
    root.NotifyChildrens();
    EXPECT_EQ(grandchild->x, 104);
    EXPECT_EQ(grandchild->y, 205);
    // The closed child was placed at 10 + 5 = 15 when added. The layout passes over it, otherwise
    // it would now be at 105.
    EXPECT_EQ(closed->x, 15);

    // SetPosition places only the node itself, from the mother's corner; the next
    // layout puts it back at its stored position.
    child->SetPosition(GenericPoint<float>(50, 60));
    EXPECT_EQ(child->x, 150);
    EXPECT_EQ(child->y, 260);
    EXPECT_EQ(grandchild->x, 104);
    child->Refresh();
    EXPECT_EQ(child->x, 103);
    EXPECT_EQ(child->y, 204);
}

TEST(UINodeLayout, RefreshWithoutSpriteOrTextOnlyPlacesTheNode) {
    UIBase node;
    node.w = 10.7f;
    node.h = 3;
    node.position = GenericPoint<float>(2, 3);
    node.Refresh();
    // With nothing to measure, Refresh must leave the size alone; the fraction also shows that it
    // is not rounded.
    EXPECT_FLOAT_EQ(node.w, 10.7f);
    EXPECT_EQ(node.x, 2);
    EXPECT_EQ(node.y, 3);
}

TEST(UINodeHitTest, BoundsAreInclusive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        GenericRect<float> rect;
        int px, py;
        bool inside;
    };
    // The far edge is x + w itself, so 10 + 30 = 40 is still inside and 41 is not; a node of size
    // 0 is hit at exactly one point. Any comparison with NaN is false, so a NaN width makes the
    // node unreachable rather than endless.
    const Row rows[] = {
        {"top-left corner", {10, 20, 30, 40}, 10, 20, true},
        {"bottom-right corner", {10, 20, 30, 40}, 40, 60, true},
        {"right of the right edge", {10, 20, 30, 40}, 41, 60, false},
        {"below the bottom edge", {10, 20, 30, 40}, 40, 61, false},
        {"left of the left edge", {10, 20, 30, 40}, 9, 30, false},
        {"empty node at its corner", {5, 5, 0, 0}, 5, 5, true},
        {"empty node beside its corner", {5, 5, 0, 0}, 6, 5, false},
        {"NaN width", {5, 5, nan, 10}, 5, 5, false},
    };
    for (const Row& row : rows) {
        UIBase node;
        // The rectangle is written directly and no layout runs afterwards, since a layout would
        // replace x and y from the stored position.
        node.x = row.rect.x;
        node.y = row.rect.y;
        node.w = row.rect.w;
        node.h = row.rect.h;
        EXPECT_EQ(node.IsInside(row.px, row.py), row.inside) << row.name;
    }
}

TEST(UINodeWalks, HiddenSubtreesAreSkippedAndDeadChildrenOnlyDeleted) {
    std::vector<std::string> log;
    {
        // The inner scope ends the root's life before the last check, so that its destructor is in
        // the log too.
        RecordingNode root("root", log);
        auto* shown = new RecordingNode("shown", log);
        auto* hidden = new RecordingNode("hidden", log);
        auto* under = new RecordingNode("under", log);
        auto* dead = new RecordingNode("dead", log);
        root.AddComponent(shown);
        root.AddComponent(hidden);
        hidden->AddComponent(under);
        root.AddComponent(dead);
        dead->SetId("gone");
        hidden->SetId("quiet");
        dead->Close();
        hidden->Hide();
        // Adoption runs a layout, which is logged as Notify, so those entries are dropped before
        // the walks are recorded.
        log.clear();

        root.Update(1);
        root.Render(GenericPoint<float>(7, 8));
        root.NotifyChildrens();
        // Update and Render leave out the hidden node with all below it, while Notify still
        // reaches them, so their places are current when they are shown again. The dead node is in
        // none of the walks. The offset given to Render stops at the root: its child gets (0,0).
        EXPECT_EQ(log, (std::vector<std::string>{"root.Update", "shown.Update", "root.Render(7,8)", "shown.Render(0,0)",
                                                 "root.Notify", "shown.Notify", "hidden.Notify", "under.Notify"}));
        EXPECT_EQ(root.GetChildById("quiet"), hidden) << "a hidden child is still found";
        EXPECT_EQ(root.GetChildById("gone"), nullptr) << "a dead one is not";
        EXPECT_EQ(root.GetChildById("uiobj9999"), nullptr);

        log.clear();
        root.ClearChildrens();
        EXPECT_TRUE(root.children.empty());
        // The dead child was still in the list, as the walks only pass over it. A mother's
        // destructor logs before her children are freed, hence "hidden" before "under".
        EXPECT_EQ(log, (std::vector<std::string>{"shown.~", "hidden.~", "under.~", "dead.~"}));
        log.clear();
    }
    // The children are already gone, so a second entry for one of them here would mean a double
    // delete.
    EXPECT_EQ(log, (std::vector<std::string>{"root.~"}));
}

TEST(UINodeWalks, AChildAddedDuringItsMothersUpdateIsUpdatedInTheSamePass) {
    std::vector<std::string> log;
    RecordingNode root("root", log);
    auto* opener = new RecordingNode("opener", log);
    root.AddComponent(opener);
    // The root's list grows while the root is walking it, so the walk must look at the current
    // size after each child. A size or position saved at the start would miss the new nodes or
    // could point into stale storage.
    opener->onUpdate = [&root, &log](RecordingNode&) {
        root.AddComponent(new RecordingNode("late", log));
        root.AddComponent(new RecordingNode("later", log));
    };
    log.clear();
    root.Update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"root.Update", "opener.Update", "late.Notify", "later.Notify",
                                             "late.Update", "later.Update"}));
}

TEST(UINodeAdoption, RefusesNodesThatWouldBeOwnedTwiceOrMakeACycle) {
    std::vector<std::string> log;
    testkit::LogCapture lines;
    // The expected log lines contain ids, and each of these nodes uses two numbers, which is why
    // the ids are even.
    UIBase::g_ID = 0;
    auto* root = new RecordingNode("root", log);          // uiobj0000
    auto* child = new RecordingNode("child", log);        // uiobj0002
    auto* grandchild = new RecordingNode("gc", log);      // uiobj0004
    auto* stranger = new RecordingNode("stranger", log);  // uiobj0006
    ASSERT_TRUE(root->AddComponent(child));
    ASSERT_TRUE(child->AddComponent(grandchild));
    Bare state;
    // The state takes ownership of the root, so the tree is freed with the state and the root is
    // refused elsewhere from now on.
    state.AddWindow(root);

    struct Row {
        const char* name;
        UIBase* mother;
        UIBase* child;
        const char* line;
    };
    // The cycle check comes before the owner check: the child and the root both have owners
    // already, yet the line says what they hold. The null case names the mother, as there is no
    // other node to name.
    const Row rows[] = {
        {"null", child, nullptr, "[AddComponent] Refusing a null node for uiobj0002"},
        {"itself", child, child, "[AddComponent] Refusing to add uiobj0002 to itself"},
        {"its mother", grandchild, child, "[AddComponent] Refusing uiobj0002: it holds uiobj0004"},
        {"the root above", grandchild, root, "[AddComponent] Refusing uiobj0000: it holds uiobj0004"},
        {"a child of another", stranger, grandchild, "[AddComponent] Refusing uiobj0004: it already has an owner"},
        {"a state's window", stranger, root, "[AddComponent] Refusing uiobj0000: it already has an owner"},
    };
    for (const Row& row : rows) {
        const size_t before = row.mother->children.size();
        EXPECT_FALSE(row.mother->AddComponent(row.child)) << row.name;
        EXPECT_EQ(row.mother->children.size(), before) << row.name;
        EXPECT_TRUE(lines.Has(row.line)) << row.name;
    }
    EXPECT_EQ(child->mother, root);
    EXPECT_EQ(grandchild->mother, child);
    // One line per refusal, and none from the successful calls above.
    EXPECT_EQ(lines.Lines().size(), std::size(rows));
    // The stranger is still free, and the tree is walked and freed once.
    EXPECT_TRUE(child->AddComponent(stranger));
    log.clear();
    root->Update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"root.Update", "child.Update", "gc.Update", "stranger.Update"}));
}

TEST(StateWindows, RefusesNullAndOwnedNodes) {
    testkit::LogCapture lines;
    UIBase::g_ID = 0;
    std::vector<std::string> log;
    Bare state;
    Bare other;
    auto* window = new RecordingNode("window", log);  // uiobj0000
    auto* child = new RecordingNode("child", log);    // uiobj0002
    window->AddComponent(child);

    state.AddWindow(nullptr);
    state.AddWindow(window);
    // The same window is refused by its own state as well as by another one. Stored twice, it
    // would be updated twice a pass and deleted twice at the end.
    state.AddWindow(window);
    other.AddWindow(window);
    state.AddWindow(child);
    EXPECT_EQ(state.windows.size(), 1u);
    EXPECT_TRUE(other.windows.empty());
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[AddWindow] Refusing a null window",
                                                       "[AddWindow] Refusing uiobj0000: it already has an owner",
                                                       "[AddWindow] Refusing uiobj0000: it already has an owner",
                                                       "[AddWindow] Refusing uiobj0002: it already has an owner"}));
    log.clear();
    state.UpdateWindowses(1);
    // One entry for each node shows that the refused calls left no second path to the window or
    // its child.
    EXPECT_EQ(log, (std::vector<std::string>{"window.Update", "child.Update"}));
}

}  // namespace
