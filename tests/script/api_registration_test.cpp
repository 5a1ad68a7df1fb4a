// What Startup registers for scripts, counted class by class and table by table,
// and that Close lets go of all of it.
#include <gtest/gtest.h>

#include <string>

#include "script/api/scriptmade.h"
#include "support/luasession.h"

namespace {

// Expected figures for one class. The methods are counted by name in the Lua table, the
// registrations by the adapters kept on the engine side, so GameObject's 14 names go with 15
// adapters.
struct ClassCount {
    const char* name;
    int methods;
    int registrations;  // one method is bound twice in some classes
    bool collected;     // has __gc and destroy, and a shutdown sweep
};

// The engine's script classes in registration order, with their method counts.
const ClassCount kClasses[] = {
    {"Stopwatch", 3, 3, true},     {"Timer", 12, 12, true},     {"Sound", 17, 17, true},
    {"ColorReplacer", 3, 3, true}, {"Text", 16, 16, true},      {"Sprite", 35, 35, true},
    {"CustomFont", 4, 4, true},    {"LuaObject", 15, 15, true}, {"LuaGameState", 1, 1, true},
    {"GameObject", 14, 15, false}, {"LuaUi", 33, 34, true},
};

struct TableCount {
    const char* name;
    int functions;
    int bindings;  // g_camera binds one name twice
};

const TableCount kTables[] = {
    {"g_console", 1, 1}, {"g_collision", 2, 2}, {"g_camera", 13, 14}, {"g_input", 13, 13},
    {"g_render", 9, 9},  {"g_screen", 3, 3},    {"g_ui", 1, 1},       {"g_sound", 1, 1},
};

// The counts leave out the hooks that belong to the class machinery. The type test drops whatever
// is not a function, so a class table that holds itself or plain data under some key does not
// raise the number.
const char* const kCountMethods = R"lua(
function countMethods(class)
    local n = 0
    for name, value in pairs(class) do
        if type(value) == 'function' and name ~= '__gc' and name ~= 'destroy' and name ~= '__newindex' then
            n = n + 1
        end
    end
    return n
end
function countFunctions(t)
    local n = 0
    for _, value in pairs(t) do if type(value) == 'function' then n = n + 1 end end
    return n
end
)lua";

TEST(RegistrationTest, StartupRegistersEveryClassMethodAndTableFunction) {
    const std::string main = "";
    testkit::LuaSession session(testkit::LuaStart::Engine, main);
    ASSERT_TRUE(session.Run(kCountMethods));
    // Both sums grow along with the tables above, so a new method or class needs a change in its
    // row and nowhere else.
    size_t adapters = 0;
    size_t sweeps = 0;
    for (const ClassCount& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        EXPECT_EQ(session.Eval("type(" + name + ")"), "table");
        EXPECT_EQ(session.Eval("type(getmetatable(" + name + ").__call)"), "function");
        EXPECT_EQ(session.Eval("countMethods(" + name + ")"), std::to_string(c.methods));
        const std::string hooks = c.collected ? "function" : "nil";
        // rawget looks in the class table alone, so a hook that came through a metatable would not
        // count.
        EXPECT_EQ(session.Eval("type(rawget(" + name + ", '__gc'))"), hooks);
        EXPECT_EQ(session.Eval("type(rawget(" + name + ", 'destroy'))"), hooks);
        adapters += static_cast<size_t>(c.registrations);
        sweeps += c.collected ? 1 : 0;
    }
    for (const TableCount& t : kTables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(session.Eval("countFunctions(" + std::string(t.name) + ")"), std::to_string(t.functions));
        adapters += static_cast<size_t>(t.bindings);
    }
    // With the rows as they stand this is 155 adapters from the classes plus 44 from the tables,
    // 199 in all, and 10 sweeps, since GameObject is the one class without a sweep.
    EXPECT_EQ(LuaManager::ptrs.size(), adapters);
    EXPECT_EQ(LuaManager::eraseLambdas.size(), sweeps);

    // Closed by hand while the session object still exists, so that the empty lists and the null
    // state can be checked before its destructor runs.
    session.Close();
    EXPECT_TRUE(LuaManager::ptrs.empty());
    EXPECT_TRUE(LuaManager::eraseLambdas.empty());
    EXPECT_EQ(LuaManager::L, nullptr);
    EXPECT_EQ(ScriptMade::Count(), 0u);
}

TEST(RegistrationTest, MainScriptSeesTheEngineApi) {
    const std::string main =
        "local t = Timer()\n"
        "t:SetDuration(3)\n"
        "t:Restart()\n"
        "g_console.Print('timer at ' .. t:Get())\n";
    // The script runs while the session is being built, so the log can be read at once. Restart
    // puts the timer back to its duration, hence the 3.
    testkit::LuaSession session(testkit::LuaStart::Engine, main);
    EXPECT_TRUE(session.log.Has("[Lua]: timer at 3"));
    EXPECT_TRUE(session.log.Has("[lua] Lua started!"));
}

}  // namespace
