// The level script: when "onLoad" runs and what exists by then, and what a script
// that fails leaves behind for the next level.
#include <gtest/gtest.h>

#include <lua.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <memory>
#include <optional>
#include <string>

#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelfixture.h"
#include "graphics/smarttileset.h"
#include "support/luasession.h"
#include "support/standins.h"

namespace {

using testkit::PlayerStandin;
using testkit::Standin;
using testkit::Provide;

using Level = std::unique_ptr<GameLevel>;

// What the level being built held when its "onLoad" called back.
struct Seen {
    bool called = false;
    bool map = false;
    bool tilesDrawn = false;
    bool tileSet = false;
    bool music = false;
    size_t pools = 0;
};
Seen seen;
Standin<1> followed = Standin<1>::Live(40, 40);

int LookAtTheLevel(lua_State*) {
    GameLevel* level = GameLevel::instance;
    seen.called = true;
    seen.map = level->map != nullptr;
    seen.tilesDrawn = seen.map && level->map->tileset != nullptr && level->map->tileset->sheet.IsLoaded();
    seen.tileSet = level->tileSet != nullptr;
    seen.music = level->levelMusic != nullptr && level->bossMusic != nullptr;
    seen.pools = level->statePoolManager.pools.size();
    GameLevel::SetFollowObject(&followed, false);
    return 0;
}

class LevelScript : public LevelTest {
protected:
    testkit::LuaSession lua{testkit::LuaStart::Engine};
};

TEST_F(LevelScript, OnLoadRunsOnceTheMapExistsAndBeforeItsTilesAreDrawn) {
    Provide<PlayerStandin>("Player");
    lua_register(lua.L(), "lookAtTheLevel", &LookAtTheLevel);
    LevelBuilder b;
    b.Script("function onLoad() lookAtTheLevel() end");
    Level level(b.Build());
    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.map);
    EXPECT_TRUE(seen.music);
    // The player's pool, the pickups' and the remains' that every level keeps.
    EXPECT_EQ(seen.pools, 3u);
    EXPECT_FALSE(seen.tilesDrawn);
    EXPECT_FALSE(seen.tileSet);
    // What onLoad made the camera follow does not survive loading.
    EXPECT_EQ(level->followObject, nullptr);
    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_NE(level->tileSet, nullptr);
}

TEST_F(LevelScript, AScriptThatFailsRunsNoHookOfAnEarlierLevel) {
    struct Case {
        const char* name;
        std::optional<std::string> chunk;  // none: the script file is missing
        std::string mentioned;             // in a logged line
    };
    const Case cases[] = {
        {"a syntax error", "function onLoad(", "[Lua error]"},
        {"a missing file", std::nullopt, "[Lua error]"},
        {"an error before any hook", "error('the chunk failed')", "the chunk failed"},
        {"no hooks at all", "local unused = 1", ""},
        {"a failing onLoad", "function onLoad() error('the hook failed') end", "the hook failed"},
        {"values returned", "function onLoad() return 1, 2 end\nreturn 1, 2, 3", ""},
    };
    const std::string earlier = "[Lua]: the earlier level's onLoad";
    LevelBuilder first;
    first.Script("function onLoad() g_console.Print('the earlier level\\'s onLoad') end");
    Level earlierLevel(first.Build());
    ASSERT_EQ(lua.log.Count(earlier), 1);
    const int top = lua_gettop(lua.L());
    for (const Case& c : cases) {
        LevelBuilder b;
        if (c.chunk)
            b.Script(*c.chunk);
        else
            b.Set("lua", b.folder.File("nowhere.lua"));
        lua.log.Clear();
        Level level(b.Build());
        EXPECT_EQ(lua.log.Count(earlier), 0) << c.name;
        if (!c.mentioned.empty()) {
            EXPECT_TRUE(lua.log.Mentions(c.mentioned)) << c.name;
        }
        EXPECT_EQ(lua.log.CountMentions("Lua error"), c.mentioned.empty() ? 0 : 1) << c.name;
        // Loading goes on after the script whatever it did.
        EXPECT_TRUE(lua.log.Has("Done")) << c.name;
        EXPECT_NE(level->tileSet, nullptr) << c.name;
        EXPECT_EQ(lua_gettop(lua.L()), top) << c.name << ": values left on the stack";
    }
}

TEST_F(LevelScript, ALevelWithoutAScriptForgetsTheHooksOfTheOneBefore) {
    LevelBuilder first;
    first.Script("function begin() end\nfunction update() end\nfunction finish() end");
    Level earlier(first.Build());
    ASSERT_EQ(lua.Eval("type(update)"), "function");
    LevelBuilder b;
    b.Without("lua");
    Level level(b.Build());
    for (const char* hook : {"onLoad", "begin", "update", "finish"})
        EXPECT_EQ(lua.Eval(std::string("type(") + hook + ")"), "nil") << hook;
}

TEST_F(LevelScript, AFailingOnLoadIsNamedInItsError) {
    LevelBuilder b;
    b.Script("function onLoad() error('the hook failed') end");
    Level level(b.Build());
    bool named = false;
    for (const std::string& line : lua.Lines())
        named =
            named || (line.find("the hook failed") != std::string::npos && line.find("[onLoad]") != std::string::npos);
    EXPECT_TRUE(named);
}

TEST_F(LevelScript, TheLevelsGlobalsStayAfterItEnds) {
    LevelBuilder b;
    b.Script("levelNumber = 7\nfunction update() end");
    Level(b.Build()).reset();
    EXPECT_EQ(lua.Eval("levelNumber"), "7");
    EXPECT_EQ(lua.Eval("type(update)"), "function");
}

// A start asked while a level is built is refused with a line. Started there, the new
// level would be built inside this one: a level starting itself would nest without
// end, and the one being built would run with the other's hooks.
TEST_F(LevelScript, StartLevelWhileALevelIsBuiltIsRefused) {
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(lua.L(), &collector);
    LevelBuilder other;
    other.Script("g_console.Print('the other level ran') function update() return 'other' end");
    const std::string otherFile = other.Write();
    LevelBuilder b;
    const std::string ownFile = b.folder.File("level.xml");
    const struct {
        const char* name;
        std::string chunk;
        const std::string& started;
    } cases[] = {
        {"onLoad starts its own level", "function onLoad() g_level.StartLevel([[" + ownFile + "]], -1) end", ownFile},
        {"onLoad starts another", "function onLoad() g_level.StartLevel([[" + otherFile + "]], 0) end", otherFile},
        {"the chunk starts another", "g_level.StartLevel([[" + otherFile + "]], -1)", otherFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.Script(c.chunk + "\nfunction update() return 'own' end");
        lua.log.Clear();
        Level level(b.Build());
        EXPECT_EQ(GameLevel::instance, level.get());
        EXPECT_FALSE(GameLevel::building);
        EXPECT_EQ(lua.log.Count("[StartLevel] [Warning] StartLevel " + c.started +
                                " refused: a level is being built; start it from the level's begin or update"),
                  1);
        EXPECT_EQ(lua.log.CountMentions("the other level ran"), 0);
        EXPECT_EQ(lua.Eval("update()"), "own");
    }
}

#ifndef _WIN32
// Lua's own loader would wait on a pipe for ever; the script is refused as any other
// file of a level that is not a plain file, and the level loads without it.
TEST_F(LevelScript, AScriptThatIsNoPlainFileIsRefused) {
    LevelBuilder first;
    first.Script("function update() end");
    Level earlier(first.Build());
    LevelBuilder b;
    const std::string pipe = b.folder.File("script.lua");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    b.Set("lua", pipe);
    lua.log.Clear();
    Level level(b.Build());
    EXPECT_EQ(lua.log.Count("[OpenRegularFile] [" + pipe + "] is not a regular file; it is not read"), 1);
    EXPECT_EQ(lua.Eval("type(update)"), "nil");
    EXPECT_NE(level->tileSet, nullptr) << "loading goes on";
}
#endif

}  // namespace
