// A script-driven UI tree in a state's windows: mouse events from real SDL events
// reach the script deepest node first, each node's mouse events before its update.
#include <gtest/gtest.h>

#include "core/app/gamebase.h"
#include "input/inputmanager.h"
#include "scriptdriven.h"
#include "support/luasession.h"
#include "support/pushedstate.h"
#include "support/sdlsession.h"

namespace {

using WindowState = testkit::IdleState;

// Records every event a node raises as "R.OnMousePress(1 20,20)": the node's
// name, the event, and its arguments after the instance, points as "x,y".
const char* const kRecorder = R"lua(
log = {}
function Record(node, name)
    for _, event in ipairs({'OnMouseEnter', 'OnMouseLeave', 'OnMousePress', 'OnMouseRelease', 'Update', 'Render'}) do
        node[event] = function(self, ...)
            local parts = {}
            for i = 1, select('#', ...) do
                local value = select(i, ...)
                if type(value) == 'table' then value = value.x .. ',' .. value.y end
                parts[#parts + 1] = tostring(value)
            end
            log[#log + 1] = name .. '.' .. event .. '(' .. table.concat(parts, ' ') .. ')'
        end
    end
end
)lua";

// Members are built in declaration order and destroyed in reverse, so the pushed state goes away
// before the script and SDL sessions declared ahead of it. The constructor body runs after the
// last of them, which lets it hand the state to the script helper.
class LuaUiTree : public ::testing::Test {
protected:
    LuaUiTree() : pushed(new WindowState) { classes.MakeStateTable(pushed.state); }
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        // Drops events left in SDL's process-wide queue, which would otherwise show up in the
        // first frame's log.
        testkit::SdlSession::FlushEvents();
        input->init();
        ASSERT_TRUE(script.Run(kRecorder));
    }
    void TearDown() override { input->Close(); }

    // One frame of the state's windows after the hub has pumped the events.
    std::string Frame(const std::vector<std::function<void()>>& events) {
        // The order matters: events enter SDL's queue, the input manager picks them up, and only
        // then do the windows update and render, so a click is seen in the same frame. The log is
        // taken last and starts empty for the next frame.
        for (const auto& push : events) push();
        input->Update(1);
        pushed.state->UpdateWindowses(1);
        pushed.state->RenderWindowses();
        return classes.Take("log");
    }

    testkit::SdlSession sdl;
    InputManager* input = InputManager::GetInstance();
    testkit::LuaSession script;
    ScriptDriven classes{script};
    testkit::PushedState pushed;
};

// Gives back a closure instead of pushing at once, so a table of cases can be built up front and
// its events reach the queue only when Frame runs them. The coordinates are captured by value
// because the parameters are gone by then.
std::function<void()> Move(int x, int y) {
    return [x, y] { testkit::PushMouseMotion(x, y); };
}
std::function<void()> Button(int button, bool down) {
    return [button, down] { testkit::PushMouseButton(button, down); };
}

TEST_F(LuaUiTree, MouseEventsComeChildFirstAndBeforeEachNodesUpdate) {
    ASSERT_TRUE(script.Run(R"lua(
        root = NewLuaUi() Record(root, 'R')
        child = NewLuaUi() Record(child, 'C')
        root:AddComponent(child)
        AddWindow(root)
    )lua"));
    LuaUi* root = classes.Object<LuaUi>("root");
    LuaUi* child = classes.Object<LuaUi>("child");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->mother, root);
    // The root covers 5..45, the child 15..35.
    root->SetX(5);
    root->SetY(5);
    root->SetWidth(40);
    root->SetHeight(40);
    // Child coordinates are relative to the mother: 5 + 10 = 15 on screen. So 20,20 hits both
    // nodes, 40,40 only the root and 100,100 neither. Render receives the mother's position, hence
    // 0,0 for the root and 5,5 for the child.
    child->SetX(10);
    child->SetY(10);
    child->SetWidth(20);
    child->SetHeight(20);

    struct Step {
        const char* name;
        std::vector<std::function<void()>> events;
        // Changes the tree before the step's events are pushed; left empty when the step needs no
        // change.
        std::function<void()> before;
        const char* log;
    };
    // The steps share one tree and one pointer, so their order is part of the test. The right
    // button lands at 40,40 because the previous move left the pointer there, and the root reports
    // its leave only once shown again, although the pointer went to 100,100 while it was hidden.
    const Step steps[] = {
        {"into both",
         {Move(20, 20)},
         {},
         "C.OnMouseEnter(20,20) C.Update(1) R.OnMouseEnter(20,20) R.Update(1) R.Render(0,0) C.Render(5,5)"},
        {"click in one frame",
         {Button(1, true), Button(1, false)},
         {},
         "C.OnMousePress(1 20,20) C.OnMouseRelease(1 20,20) C.Update(1) R.OnMousePress(1 20,20) "
         "R.OnMouseRelease(1 20,20) R.Update(1) R.Render(0,0) C.Render(5,5)"},
        {"out of the child",
         {Move(40, 40)},
         {},
         "C.OnMouseLeave(40,40) C.Update(1) R.Update(1) R.Render(0,0) C.Render(5,5)"},
        {"keys raise nothing",
         {[] { testkit::PushKey(SDLK_a, true); }},
         {},
         "C.Update(1) R.Update(1) R.Render(0,0) C.Render(5,5)"},
        {"right button",
         {Button(3, true)},
         {},
         "C.Update(1) R.OnMousePress(3 40,40) R.Update(1) R.Render(0,0) C.Render(5,5)"},
        {"a hidden child is silent", {Move(20, 20)}, [child] { child->Hide(); }, "R.Update(1) R.Render(0,0)"},
        {"a hidden root silences all", {Move(100, 100)}, [root] { root->Hide(); }, ""},
        {"shown again, the root leaves",
         {},
         [root] { root->Show(); },
         "R.OnMouseLeave(100,100) R.Update(1) R.Render(0,0)"},
        {"a closed root is skipped by the state", {Move(20, 20)}, [root] { root->Close(); }, ""},
    };
    for (const Step& step : steps) {
        // Calling an empty std::function throws, so steps without a change must skip the call.
        if (step.before) step.before();
        EXPECT_EQ(Frame(step.events), step.log) << step.name;
    }
}

TEST_F(LuaUiTree, ScriptsCannotMakeANodeOwnedTwiceOrACycle) {
    ASSERT_TRUE(script.Run(R"lua(
        a = NewLuaUi() b = NewLuaUi() c = NewLuaUi()
        a:AddComponent(b)
        AddWindow(a)
    )lua"));
    // Ids are generated per node, so the expected lines are put together from the ids read at run
    // time.
    const std::string A = classes.Object<LuaUi>("a")->GetId();
    const std::string B = classes.Object<LuaUi>("b")->GetId();
    struct Row {
        const char* chunk;
        std::string line;
    };
    // Some rows break two rules at once and pin which one is reported. When b tries to add a, a
    // already belongs to the state's windows, yet the expected line names the cycle; likewise b
    // adding itself is reported as that, not as already owned.
    const Row rows[] = {
        {"a:AddComponent(nil)", "[AddComponent] Refusing a null node for " + A},
        {"b:AddComponent(b)", "[AddComponent] Refusing to add " + B + " to itself"},
        {"b:AddComponent(a)", "[AddComponent] Refusing " + A + ": it holds " + B},
        {"c:AddComponent(b)", "[AddComponent] Refusing " + B + ": it already has an owner"},
        {"c:AddComponent(a)", "[AddComponent] Refusing " + A + ": it already has an owner"},
        {"AddWindow(a)", "[AddWindow] Refusing " + A + ": it already has an owner"},
        {"AddWindow(b)", "[AddWindow] Refusing " + B + ": it already has an owner"},
        {"AddWindow(nil)", "[AddWindow] Refusing a null window"},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so a line from an earlier refusal cannot satisfy this one.
        script.log.Clear();
        // A refusal is logged but is not a Lua error: the chunk itself must still succeed.
        ASSERT_TRUE(script.Run(row.chunk)) << row.chunk;
        ASSERT_FALSE(script.Lines().empty()) << row.chunk;
        EXPECT_EQ(script.Lines().back(), row.line) << row.chunk;
    }
    // After all the refusals the tree is as first built: a is the one window, b its one child, and
    // c holds nothing.
    EXPECT_EQ(pushed.state->windows.size(), 1u);
    EXPECT_EQ(classes.Object<LuaUi>("a")->children.size(), 1u);
    EXPECT_TRUE(classes.Object<LuaUi>("c")->children.empty());
    // c was never given to an owner: the test lets it go.
    delete classes.Object<LuaUi>("c");
}

TEST(LuaUiNode, ScriptAccessorsReadTheTreeAsTheScriptSeesIt) {
    LuaUi root;
    auto* first = new LuaUi;
    auto* closed = new LuaUi;
    // Skips the five-character prefix and compares the numbers behind it. No other node is made
    // between root and first, so a root numbered n puts first at n + 2.
    EXPECT_EQ(std::stoi(first->GetId().substr(5)), std::stoi(root.GetId().substr(5)) + 2)
        << "a LuaUi takes two node numbers";
    first->SetX(3);
    root.AddComponent(first);
    root.AddComponent(closed);
    // Gives the closed child a known id, so the failed lookup below comes from its being closed
    // and not from a wrong id.
    closed->SetId("shut");
    closed->Close();

    root.SetX(10);
    root.SetY(20);
    // 10 from the root plus the child's own 3; GetX still answers the relative 3.
    EXPECT_EQ(first->GetScreenX(), 13) << "SetX moves the subtree";
    EXPECT_EQ(first->GetScreenY(), 20);
    EXPECT_EQ(first->GetX(), 3);
    // As main, the root reports 0,0 through GetX and GetY, while GetTrueX and GetScreenX keep the
    // real 10.
    root.SetAsMain(true);
    EXPECT_EQ(root.GetX(), 0);
    EXPECT_EQ(root.GetY(), 0);
    EXPECT_EQ(root.GetTrueX(), 10);
    EXPECT_EQ(root.GetScreenX(), 10);

    EXPECT_EQ(root.GetChilds(), std::vector<LuaUi*>{first});
    EXPECT_EQ(root.GetLastComponent_Lua(), closed) << "the last child, closed or not";
    EXPECT_EQ(root.GetChildById_Lua("shut"), nullptr);
    EXPECT_EQ(root.GetChildById_Lua(first->GetId()), first);
    EXPECT_EQ(first->GetMother(), &root);
    EXPECT_EQ(root.GetMother(), nullptr);

    // A node of another class never reaches scripts as a LuaUi.
    auto* plain = new UIBase;
    root.AddComponent(plain);
    // The plain node is now last, and the answer is null; the lookup does not fall back to an
    // earlier LuaUi child.
    EXPECT_EQ(root.GetLastComponent_Lua(), nullptr);
    EXPECT_EQ(root.GetChilds(), std::vector<LuaUi*>{first});
    EXPECT_EQ(root.GetChildById_Lua(plain->GetId()), nullptr);
    EXPECT_TRUE(root.Is(Types::Get<LuaUi>()));
    EXPECT_FALSE(plain->Is(Types::Get<LuaUi>()));
    EXPECT_FALSE(static_cast<bool>(root.onKey));
}

}  // namespace

namespace {
// The script global ClearChildrens(): the root's children are cleared, as a
// handler asking its mother to clear would do.
int ClearRootChildren(lua_State* L) {
    // The root travels as a light userdata in the closure's first upvalue. That is a bare pointer
    // which keeps nothing alive, so the global has to be set again for each new root.
    static_cast<LuaUi*>(lua_touserdata(L, lua_upvalueindex(1)))->ClearChildrens();
    return 0;
}
}  // namespace

// The child's handler empties the list its own node is in while that node is being processed. The
// logs show that the child gets no later event, not even its Update, while the root finishes its
// frame. In the press row the child's enter is missing too, since a node handles buttons before
// enter.
TEST_F(LuaUiTree, AHandlerThatClearsItsMotherLeavesTheTreeSound) {
    struct Row {
        const char* name;
        const char* event;
        std::vector<std::function<void()>> events;
        const char* log;
    };
    // The child is clicked at 20,20; each row builds a fresh tree.
    const Row rows[] = {
        {"on press", "OnMousePress", {Move(20, 20), Button(1, true), Button(1, false)},
         "C.OnMousePress(1 20,20) R.OnMousePress(1 20,20) R.OnMouseRelease(1 20,20) R.OnMouseEnter(20,20) "
         "R.Update(1) R.Render(0,0)"},
        {"on enter", "OnMouseEnter", {Move(20, 20)}, "C.OnMouseEnter(20,20) R.OnMouseEnter(20,20) R.Update(1) R.Render(0,0)"},
        {"on update", "Update", {Move(20, 20)},
         "C.OnMouseEnter(20,20) C.Update(1) R.OnMouseEnter(20,20) R.Update(1) R.Render(0,0)"},
        {"on render", "Render", {Move(20, 20)},
         "C.OnMouseEnter(20,20) C.Update(1) R.OnMouseEnter(20,20) R.Update(1) R.Render(0,0) C.Render(5,5)"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(script.Run(R"lua(
            root = NewLuaUi() Record(root, 'R')
            child = NewLuaUi() Record(child, 'C')
            root:AddComponent(child)
            AddWindow(root)
        )lua"));
        LuaUi* root = classes.Object<LuaUi>("root");
        LuaUi* child = classes.Object<LuaUi>("child");
        ASSERT_NE(child, nullptr);
        root->SetX(5);
        root->SetY(5);
        root->SetWidth(40);
        root->SetHeight(40);
        child->SetX(10);
        child->SetY(10);
        child->SetWidth(20);
        child->SetHeight(20);
        // Binds the global to this row's root, replacing the closure that held the previous one.
        lua_pushlightuserdata(script.L(), root);
        lua_pushcclosure(script.L(), ClearRootChildren, 1);
        lua_setglobal(script.L(), "ClearChildrens");
        // Wraps the recorder's handler: the event is logged first and the children are cleared
        // afterwards, so the triggering event still appears in the expected log.
        ASSERT_TRUE(script.Run(std::string("local record = child.") + row.event + "\nchild." + row.event +
                               " = function(self, ...) record(self, ...) ClearChildrens() end"));

        EXPECT_EQ(Frame(row.events), row.log) << row.name;
        EXPECT_TRUE(root->children.empty()) << row.name;
        EXPECT_EQ(root->GetLastComponent_Lua(), nullptr) << row.name;
        // A second frame proves the tree still works: the pointer is still at 20,20, so the press
        // goes to the root, with no new enter and nothing from the child.
        EXPECT_EQ(Frame({Button(1, true)}), "R.OnMousePress(1 20,20) R.Update(1) R.Render(0,0)") << row.name;
        // Closed so that this root stays silent in the frames of the following rows, which add
        // their own root to the same state.
        root->Close();
        // Lets go of the button pressed in the last frame and has the input manager take it in, so
        // the next row does not start with it held. No window is updated here, so the log stays
        // empty.
        testkit::PushMouseButton(1, false);
        input->Update(1);
    }
}
