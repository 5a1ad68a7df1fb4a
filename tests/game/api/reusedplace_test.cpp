// A script's handle names the object it was made for: once that object is dead and a
// new one takes its place (a pool's slot, or the place of one kept without a pool), the
// old handle answers as a dead one and never reaches the newcomer.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "game/blocks/quicktimeeventblock.h"
#include "script/luamanager.h"
#include "script/luaobject.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

// The script's value of the expression, as tostring gives it.
std::string Eval(const std::string& expression) {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return "(no script state)";
    if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

// The chunk with MAKE and KILL spelled as the class's constructor and killing method.
std::string Spelled(const std::string& make, const std::string& kill, std::string chunk) {
    for (const auto& [word, spelling] : {std::pair{std::string("MAKE"), make}, std::pair{std::string("KILL"), kill}})
        for (size_t at = chunk.find(word); at != std::string::npos; at = chunk.find(word, at))
            chunk.replace(at, word.size(), spelling);
    return chunk;
}

struct PlaceCase {
    const char* name;
    const char* pool;  // the level's pool of the class, or null: the objects are kept without one
    const char* make;  // the script's constructor
    const char* kill;  // the method that kills one
    int (*live)(const LevelSim&);
    float (*firstX)(const LevelSim&);
};

template <class T>
int LiveOf(const LevelSim& run) {
    return static_cast<int>(run.Live<T>().size());
}

template <class T>
float FirstXOf(const LevelSim& run) {
    const std::vector<T*> live = run.Live<T>();
    return live.empty() ? -1.0f : live.front()->box.x;
}

// A made and killed at the first frame, B made at the eleventh; at the twelfth, A's
// handle is read, moved and killed.
const char* const kMadeKilledRemade = R"lua(
frame = 0
function update(dt)
    frame = frame + 1
    if frame == 1 then a = MAKE(40, 40) a:KILL() end
    if frame == 11 then b = MAKE(64, 48) end
    if frame == 12 then
        samePlace = a.id == b.id
        aX = tostring(a:GetX())
        setOk, setError = pcall(function() a:SetX(777) end)
        killOk, killError = pcall(function() a:KILL() end)
    end
end
)lua";

// A is made and killed; ten frames later B takes its place. A's handle then answers
// as a dead one: it reads nothing of B, and neither moves nor kills it.
TEST(ReusedPlace, ADeadObjectsHandleNeverReachesTheObjectInItsPlace) {
    const PlaceCase cases[] = {
        {"an event block of a pool", "QuickTimeEventBlock", "QuickTimeEventBlock", "Kill", &LiveOf<QuickTimeEventBlock>,
         &FirstXOf<QuickTimeEventBlock>},
        {"an event block without a pool", nullptr, "QuickTimeEventBlock", "Kill", &LiveOf<QuickTimeEventBlock>,
         &FirstXOf<QuickTimeEventBlock>},
        {"a script object of a pool", "LuaObject", "LuaObject", "Destroy", &LiveOf<LuaObject>, &FirstXOf<LuaObject>},
        {"a script object without a pool", nullptr, "LuaObject", "Destroy", &LiveOf<LuaObject>, &FirstXOf<LuaObject>},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(9, std::string(10, ' '));
        rows[5][2] = 'P';
        LevelSim run;
        run.StandInPlayer().Rows(rows);
        if (c.pool != nullptr) run.Instance(c.pool, 2, 4);
        run.WithGameTables().builder.Script(Spelled(c.make, c.kill, kMadeKilledRemade));
        run.Start();
        ASSERT_TRUE(run.RunUntil([] { return Eval("frame") == "12"; }, 1.0f, 40.0f)) << Eval("frame");
        EXPECT_EQ(Eval("samePlace"), "true") << "B took A's place";
        // A dead object's getter answers the empty value, its other calls the error.
        EXPECT_EQ(Eval("aX"), "0") << "A's handle reads nothing of B";
        EXPECT_EQ(Eval("setOk"), "false");
        EXPECT_NE(Eval("setError").find("self reference is a nullpointer"), std::string::npos) << Eval("setError");
        EXPECT_EQ(Eval("killOk"), "false");
        EXPECT_NE(Eval("killError").find("self reference is a nullpointer"), std::string::npos) << Eval("killError");
        EXPECT_EQ(c.live(run), 1) << "B lives on";
        EXPECT_EQ(c.firstX(run), 64.0f) << "and stays where it was made";
        EXPECT_EQ(Eval("b:GetX()"), "64");
    }
}

}  // namespace
