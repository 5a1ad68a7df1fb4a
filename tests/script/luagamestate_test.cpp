// A script-driven state on the real frame loop: its events reach the script in
// the order the stack drives the state, and it ends when the script says so.
#include <gtest/gtest.h>

#include "core/app/gamebase.h"
#include "scriptdriven.h"
#include "support/gamerig.h"
#include "support/luasession.h"

namespace {

// Gives a state instance a recorder for each of its six events: "A.update/1"
// names the state, the event and the number of arguments after the instance;
// a hook "on_<event>" on the instance runs after the record.
const char* const kRecorder = R"lua(
events = {}
function Record(state, name)
    for _, event in ipairs({'begin', 'update', 'render', 'finish', 'pause', 'resume'}) do
        state[event] = function(self, ...)
            events[#events + 1] = name .. '.' .. event .. '/' .. select('#', ...)
            local hook = rawget(self, 'on_' .. event)
            if hook then hook(self, ...) end
        end
    end
end
)lua";

class LuaGameStateLoop : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Init();
        Game::startFlags |= StartFlag::Lua;
        ASSERT_TRUE(script.Run(kRecorder));
    }
    void TearDown() override {
        // The test's own Lua state is closed by the test, not by the game.
        Game::startFlags &= ~StartFlag::Lua;
        rig.Close();
        script.Close();
    }
    // Runs the chunk when the game loads, as the game's start-up script would.
    void OnLoad(const std::string& chunk) {
        rig.behavior.onLoad = [this, chunk] { EXPECT_TRUE(script.Run(chunk)) << chunk; };
        rig.game.Begin();
    }

    testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
    testkit::LuaSession script;
    ScriptDriven classes{script};
};

TEST_F(LuaGameStateLoop, EachEventOnceInTheOrderTheStackDrivesIt) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        updates = 0
        function a:on_update(dt)
            updates = updates + 1
            if updates == 1 then
                b = NewLuaGameState()
                Record(b, 'B')
                function b:on_update() self.data.canClose = true end
                b:Setup()
            elseif updates == 2 then
                self.data.canClose = true
            end
        end
        a:Setup()
    )lua");
    EXPECT_LT(rig.Loop(30), 30) << "the loop stops once both states are gone";
    EXPECT_EQ(classes.Take("events"),
              "A.begin/0 A.update/1 A.render/0 A.pause/0 B.begin/0 B.update/1 B.finish/0 A.resume/0 "
              "A.update/1 A.finish/0");
    EXPECT_EQ(rig.game.StackSize(), 0u);
    EXPECT_EQ(classes.Object<LuaGameState>("a"), nullptr) << "the popped state's handle is cut";
    EXPECT_EQ(classes.Object<LuaGameState>("b"), nullptr);
}

TEST_F(LuaGameStateLoop, ObjectsAndWindowsRunAfterTheStatesOwnEvents) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        function a:on_begin()
            near = NewLuaObject(0, 0)
            far = NewLuaObject(500, 500)
            forced = NewLuaObject(500, 500)
            forced.data.forceUpdate = true
            forced.data.forceRender = true
            forced.data.perspective = -1
            for name, object in pairs({near = near, far = far, forced = forced}) do
                function object:Update(dt) events[#events + 1] = name .. '.Update' end
                function object:Render() events[#events + 1] = name .. '.Render' end
            end
            ui = NewLuaUi()
            function ui:Update(dt) events[#events + 1] = 'ui.Update' end
            function ui:Render(at) events[#events + 1] = 'ui.Render(' .. at.x .. ',' .. at.y .. ')' end
            AddWindow(ui)
        end
        function a:on_update() if near:GetPoolIndex() ~= 0 then error('not pooled') end end
        a:Setup()
    )lua");
    rig.Loop(2);
    // Drawn by layer key: the perspective when set, else the y.
    EXPECT_EQ(classes.Take("events"),
              "A.begin/0 A.update/1 near.Update forced.Update ui.Update A.render/0 forced.Render near.Render "
              "ui.Render(0,0)");
    LuaGameState* state = classes.Object<LuaGameState>("a");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetStatePoolManager(), &state->scriptPools);
    ASSERT_EQ(state->scriptPools.pools.size(), 1u);
    EXPECT_EQ(state->scriptPools.pools[0].getMaxInstances(), 3) << "the slots in use so far";
    EXPECT_EQ(classes.Object<LuaObject>("far")->GetPoolIndex(), 1);
}

TEST_F(LuaGameStateLoop, ASecondSetupLogsAndQueuesNothing) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        a:Setup()
        a:Setup()
    )lua");
    EXPECT_EQ(rig.game.PendingCount() + rig.game.StackSize(), 1u);
    int refused = 0;
    for (const std::string& line : script.Lines())
        if (line == "[Setup] The state is already set up; it is queued once only") ++refused;
    EXPECT_EQ(refused, 1);
    rig.Loop(2);
    EXPECT_EQ(classes.Take("events"), "A.begin/0 A.update/1 A.render/0");
    EXPECT_EQ(rig.game.StackSize(), 1u);
}

TEST_F(LuaGameStateLoop, AFailingEventIsLoggedAndTheEngineStepsGoOn) {
    OnLoad(R"lua(
        updates = 0
        a = NewLuaGameState()
        function a:begin()
            o = NewLuaObject(0, 0)
            function o:Update() updates = updates + 1 end
        end
        function a:update()
            self.data.canClose = updates >= 1
            error('broken update')
        end
        a:Setup()
    )lua");
    EXPECT_LT(rig.Loop(10), 10);
    EXPECT_EQ(script.Eval("updates"), "2") << "the state's objects ran in both failing frames";
    int errors = 0;
    for (const std::string& line : script.Lines())
        if (line.rfind("[Pcall] Lua error", 0) == 0) ++errors;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

// The states as the program's scripts make them (the engine's own classes), each event
// written down as "name.event"; a hook "on_<event>" on the instance runs after it.
const char* const kNotedStates = R"lua(
events = {}
function Noted(name)
    local state = LuaGameState()
    for _, event in ipairs({'begin', 'update', 'render', 'finish', 'pause', 'resume'}) do
        state[event] = function(self, ...)
            if event ~= 'render' then events[#events + 1] = name .. '.' .. event end
            local hook = rawget(self, 'on_' .. event)
            if hook then hook(self, ...) end
        end
    end
    return state
end
)lua";

const char* const kPushedInAPause = R"lua(
s1 = Noted('s1')
function s1:on_update()
    if not p then p = Noted('p') p:Setup() end
end
function s1:on_pause()
    if s2 then return end
    s2 = Noted('s2')
    s2updates = 0
    function s2:on_update()
        s2updates = s2updates + 1
        if s2updates ~= 2 then return end
        s3 = Noted('s3')
        s3updates = 0
        function s3:on_update()
            s3updates = s3updates + 1
            if s3updates == 5 then self.data.canClose = true end
        end
        s3:Setup()
    end
    s2:Setup()
end
s1:Setup()
)lua";

// s1's pause, raised as p is pushed over it, makes and sets up s2; s2 at its second
// update sets up s3, which closes at its fifth. The state queued in a pause is pushed
// at the next frame, over the one being pushed as it was made (Game::Run pushes one
// pending state a frame, the oldest first); a closed state's end resumes the state
// below it, which updates on. p comes from s1's update, or is queued with s1 before the
// game begins, as the program's title is queued after its main script's first state:
// s1 is then paused before it ever begins.
TEST(LuaGameStatePushedInAPause, ComesNextAndTheStateBelowAClosedOneResumes) {
    const struct {
        const char* name;
        const char* extra;
        const char* before;
    } cases[] = {
        {"p set up in s1's update", "", "s1.begin s1.update "},
        {"p queued before the game begins", "p = Noted('p') p:Setup()\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
        rig.Init();
        Game::startFlags |= StartFlag::Lua;
        testkit::LuaSession session{testkit::LuaStart::Engine};
        std::string chunk = kNotedStates;
        chunk.append(kPushedInAPause).append(c.extra);
        rig.behavior.onLoad = [&session, &chunk] { ASSERT_TRUE(session.Run(chunk)); };
        rig.game.Begin();
        rig.Loop(24);
        const std::string events = session.Eval("table.concat(events, ' ')");
        const std::string closed = std::string(c.before) +
                                   "s1.pause p.pause s2.begin s2.update s2.update s2.pause s3.begin s3.update "
                                   "s3.update s3.update s3.update s3.update s3.finish s2.resume";
        ASSERT_EQ(events.substr(0, closed.size()), closed) << events;
        // After the resume s2 alone goes on, a frame at a time.
        std::string after = events.substr(closed.size());
        int updates = 0;
        for (size_t at = after.find(" s2.update"); at == 0; at = after.find(" s2.update")) {
            after.erase(0, 10);
            ++updates;
        }
        EXPECT_EQ(after, "") << events;
        EXPECT_GE(updates, 3) << events;
        EXPECT_FALSE(session.log.Mentions("[Pcall]")) << "no script error on the way";
        Game::startFlags &= ~StartFlag::Lua;
        rig.Close();
    }
}

TEST(LuaGameStateSetup, WithoutARunningGameLogsAndStaysUnqueued) {
    testkit::LuaSession script;
    Game::instance = nullptr;
    LuaGameState state;
    state.Setup();
    EXPECT_FALSE(state.IsSetUp());
    EXPECT_EQ(state.ownerId, nullptr);
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "[Setup] No game is running to take the state");
}

}  // namespace
