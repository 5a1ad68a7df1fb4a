// The shipped levels' scripts say only what is true of their maps: a text the map made a
// block of comes back to "onMakeObject" too (the cell's other texts are compared and name
// no block), and is not reported as made of nothing.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "game/blocks/pistonblock.h"
#include "game/level/levelcatalog.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

const char* const kShippedLevels[] = {"tolvanu:wolf.xml", "tolvanu:2.xml", "tolvanu:3.xml",
                                      "tolvanu:4.xml",    "tolvanu:5.xml", "tolvanu:demo.xml"};

// The text of each "NAME: nothing is made of 'TEXT' at X, Y" line.
std::vector<std::string> ReportedAsNothing(const testkit::LogCapture& log) {
    static const std::string kFront = "nothing is made of '";
    std::vector<std::string> texts;
    for (const std::string& line : log.Lines()) {
        const size_t at = line.find(kFront);
        if (at == std::string::npos) continue;
        const size_t from = at + kFront.size();
        texts.push_back(line.substr(from, line.find('\'', from) - from));
    }
    return texts;
}

TEST(LevelScripts, ReportNoBlockTheMapMadeAsMadeOfNothing) {
    for (const char* file : kShippedLevels) {
        testkit::LevelSim sim{file};
        sim.Start();
        ASSERT_NE(sim.Level(), nullptr) << file;
        EXPECT_FALSE(sim.log.Mentions("Lua error")) << file;
        for (const std::string& text : ReportedAsNothing(sim.log))
            EXPECT_EQ(levelcatalog::FindNamedBlock(text), levelcatalog::NamedBlock::None)
                << file << " says nothing is made of '" << text << "', a block the map made";
    }
}

// The fire level's piston cell ("piston", "big") is the case in its map.
TEST(LevelScripts, TheFireLevelsPistonIsMadeAndNotReported) {
    testkit::LevelSim sim{"tolvanu:2.xml"};
    sim.Start();
    EXPECT_FALSE(sim.Live<PistonBlock>().empty());
    EXPECT_FALSE(sim.log.Mentions("nothing is made of 'piston'"));
}

// The shared part's list of the texts the map makes blocks of is the spawner's own.
TEST(LevelScripts, SharedPartKnowsTheBlockTextsTheMapKnows) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string path = testkit::GameFolder() + "/lua/levelscript.lua";
    ASSERT_EQ(luaL_dofile(L, path.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "MADE_BY_THE_MAP");
    ASSERT_TRUE(lua_istable(L, -1));
    std::set<std::string> listed;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        listed.insert(lua_tostring(L, -1));
    }
    lua_close(L);
    const std::vector<std::string> known = levelcatalog::EveryAnsweredName().namedBlocks;
    EXPECT_EQ(listed, std::set<std::string>(known.begin(), known.end()));
}

// A cell of `tells` speaks the first time in a load; a second one that load is made of
// nothing, and the next load speaks again.
TEST(LevelScripts, ACellThatTellsSpeaksOnceALoad) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string path = testkit::GameFolder() + "/lua/levelscript.lua";
    const std::string chunk = "said = {} g_console = {Print = function(line) said[#said + 1] = line end} "
                              "dofile('" + path + "').define {name = 'test', every = 10, progress = '%d', "
                              "tells = {den = 'the den at %d, %d'}} "
                              "onLoad() onMakeObject(1, 2, 'den') onMakeObject(3, 4, 'den') "
                              "onLoad() onMakeObject(5, 6, 'den') "
                              "return table.concat(said, '|')";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1),
                 "test: loaded|test: the den at 1, 2|test: nothing is made of 'den' at 3, 4|"
                 "test: loaded|test: the den at 5, 6");
    lua_close(L);
}

}  // namespace
