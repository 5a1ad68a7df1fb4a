/*
 * Checks what a script receives when GenericLuaReturner pushes a C++ value: rectangles and points
 * arrive as tables with named fields, while a type with no script form arrives as nil and leaves
 * two log lines. Each test hands Return a lambda that pushes one value, and then reads that value
 * back through the global r.
 */
#include <gtest/gtest.h>

#include "script/luacaller.h"
#include "script/luareturner.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

// Runs `ret` inside a bound function, as a method adapter does, and stores its
// value as the global "r".
void Return(LuaSession& script, std::function<void(lua_State*)> ret) {
    std::function<int(lua_State*)> adapter = [&](lua_State* L) {
        LuaManager::lastCalled = "GetGrid";
        const int before = lua_gettop(L);
        ret(L);
        // The adapter's return 1 makes Lua take one value from the top, so a returner must push
        // exactly one, nil included.
        EXPECT_EQ(lua_gettop(L), before + 1);
        return 1;
    };
    script.Bind("give", &adapter, &LuaCaller::BaseEmpty<1>);
    ASSERT_TRUE(script.Run("r = give()", "@returns.lua"));
}

TEST(Returners, RectanglesAndPointsBecomeNewTables) {
    LuaSession script;
    Return(script, [](lua_State* L) { GenericLuaReturner<GenericRect<float>>::Ret({1.5f, 2, 3, 4}, L); });
    EXPECT_EQ(script.Eval("r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h"), "1.5,2,3,4");
    Return(script, [](lua_State* L) { GenericLuaReturner<GenericPoint<float>>::Ret({-1, 0.25f}, L, true); });
    // A point has no w, and joining nil with .. raises a Lua error, hence the tostring.
    EXPECT_EQ(script.Eval("r.x .. ',' .. r.y .. ',' .. tostring(r.w)"), "-1,0.25,nil");
    Return(script, [](lua_State* L) { GenericLuaReturner<GenericPoint<int>>::Ret({3, -4}, L, false); });
    EXPECT_EQ(script.Eval("r.x .. ',' .. r.y"), "3,-4");
    EXPECT_TRUE(script.Lines().empty());
}

TEST(Returners, TypesWithoutAScriptFormGiveNil) {
    LuaSession script;
    Return(script, [](lua_State* L) { GenericLuaReturner<SDL_RendererFlip>::Ret(SDL_FLIP_VERTICAL, L, false); });
    EXPECT_EQ(script.Eval("r"), "nil");
    EXPECT_EQ(script.Lines(), (std::vector<std::string>{
                                "At @returns.lua line 1 GetGrid",
                                "[Ret] [GenericLuaReturner]Undefined type called 16SDL_RendererFlip.",
                            }));
}

}  // namespace
