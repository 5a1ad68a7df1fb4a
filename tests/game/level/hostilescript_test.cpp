// A level script that fails every frame and spawns into a full pool every frame, run
// on the game's frame clock for as long as a player might leave it running: the log
// and the memory it leaves stay bounded.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "objects/poolmanager.h"
#include "script/luamanager.h"
#include "script/luamemory.h"
#include "support/levelsim.h"
#include "support/resident.h"
#include "support/sanitizer.h"

namespace {

constexpr bool kSanitized = TOLVANU_ASAN;

using testkit::LevelSim;

using testkit::ResidentBytes;

// Bytes the C++ side holds from the allocator now, 0 where it cannot tell: finer than
// the resident pages, which grow a page at a time.
size_t AllocatedBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

// The bytes "console.txt" gets for these lines: each ends in CR LF there.
size_t LogBytes(const std::vector<std::string>& lines) {
    size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 2;
    return bytes;
}

size_t LuaHeapAfterCollection() {
    lua_gc(LuaManager::L, LUA_GCCOLLECT, 0);
    return LuaMemory::InUse(LuaManager::L);
}

struct Measure {
    size_t log = 0;
    size_t luaHeap = 0;
    size_t allocated = 0;
    size_t resident = 0;
};

Measure MeasureNow(const LevelSim& run) {
    return {LogBytes(run.log.Raw()), LuaHeapAfterCollection(), AllocatedBytes(), ResidentBytes()};
}

// The game runs at most 200 frames a second, each of 5 ms, which is dt 0.05, each
// frame with an error of its own text and a refused spawn. After the first minute only
// count lines are added and nothing is kept: two more minutes show the growth a
// minute, which nine would add to the first one's. (Run for ten whole minutes, the
// same figures hold; the run here is kept short for the suite's time.)
TEST(HostileScript, TenMinutesOfErrorsAndFullPoolsLeaveASmallLogAndFlatMemory) {
    constexpr int kFramesASecond = 200;
    constexpr int kMinute = 60 * kFramesASecond;
    constexpr int kLaterMinutes = 2;
    constexpr float kDt = 0.05f;
    std::vector<std::string> rows(9, std::string(10, ' '));
    rows[5][2] = 'P';
    LevelSim run;
    // The stand-in boss stays: a level without a boss is won 80 units after its intro.
    run.StandInPlayer().Rows(rows).Instance("LuaObject", 1, 3);
    run.WithScripts().builder.Script(
        "frame = 0\n"
        "function update(dt)\n"
        "  frame = frame + 1\n"
        "  LuaObject(frame % 100, 8)\n"
        "  error('fails at frame ' .. frame .. ' after ' .. string.rep('x', frame % 50))\n"
        "end\n");
    run.Start();
    // The rig's own record of frames would grow with every frame.
    run.rig.recording = false;
    ASSERT_NE(LuaManager::L, nullptr);
    // The first three spawns fill the pool; every later one is refused.
    run.Frames(kMinute, {}, kDt);
    const Measure first = MeasureNow(run);
    run.Frames(kLaterMinutes * kMinute, {}, kDt);
    const Measure later = MeasureNow(run);
    ASSERT_EQ(run.CurrentLevel(), run.Level()) << "the level still runs";

    lua_getglobal(LuaManager::L, "frame");
    const int frames = static_cast<int>(lua_tointeger(LuaManager::L, -1));
    lua_pop(LuaManager::L, 1);
    EXPECT_GE(frames, (1 + kLaterMinutes) * kMinute - kFramesASecond) << "the hook ran every frame";
    // The first frame's error is named after "update"; from the second on the spawn
    // has asked the live slot "IsDead", the innermost event, so the rest share that place.
    EXPECT_EQ(run.log.CountMentions("[Pcall] Lua error: :c "), 1 + 10);
    EXPECT_EQ(run.log.CountMentions("[Pcall] The same error again, "), (frames - 1) / 1000);
    EXPECT_EQ(run.log.CountMentions("[ERROR] Maximum pool reached - 9LuaObject [2:3]"), 10 + (frames - 3) / 1000);
    const size_t aMinute = (later.log - first.log) / kLaterMinutes;
    EXPECT_LT(first.log + 9 * aMinute, size_t(1) << 20) << "ten minutes write under 1 MB";
    EXPECT_LT(aMinute, size_t(8) << 10) << "a later minute adds only count lines";
    EXPECT_LE(later.luaHeap, first.luaHeap + (size_t(16) << 10));
    if (later.allocated != 0) {
        EXPECT_LE(later.allocated, first.allocated + (size_t(64) << 10));
    }
    std::printf("log %zu bytes after a minute, %zu a minute later on; Lua heap %zu -> %zu; allocated %zu -> %zu; "
                "resident %zu -> %zu\n",
                first.log, aMinute, first.luaHeap, later.luaHeap, first.allocated, later.allocated, first.resident,
                later.resident);
    // The sanitizer keeps freed blocks in quarantine and its own shadow: resident memory
    // grows there by design and says nothing about the game's.
    if (kSanitized) GTEST_SKIP() << "resident memory is not checked under AddressSanitizer";
    if (later.resident == 0) GTEST_SKIP() << "this system does not tell the process's resident memory";
    EXPECT_LE(later.resident, first.resident + (size_t(1) << 20));
}

// A level whose list has no pool for the script's objects: a script that makes twenty
// a frame and kills them over two frames keeps only as many as live at once, and the
// missing pool is said once.
TEST(HostileScript, ObjectsMadeWithoutAPoolAreNotKeptOnceDead) {
    std::vector<std::string> rows(9, std::string(10, ' '));
    rows[5][2] = 'P';
    LevelSim run;
    run.StandInPlayer().Rows(rows);
    run.WithScripts().builder.Script(
        "last = {}\n"
        "function update(dt)\n"
        "  for _, o in ipairs(last) do o:Destroy() end\n"
        "  last = {}\n"
        "  for i = 1, 20 do\n"
        "    local o = LuaObject(i, 8)\n"
        "    if i % 2 == 0 then o:Destroy() else last[#last + 1] = o end\n"
        "  end\n"
        "end\n");
    run.Start();
    run.rig.recording = false;
    PoolManager& pools = run.Pools();
    run.Frames(300, {}, 0.1f);
    ASSERT_EQ(run.CurrentLevel(), run.Level()) << "the level still runs";
    EXPECT_FALSE(run.log.Mentions("[Pcall]")) << "the script runs without an error";
    EXPECT_LE(pools.unregistered.size(), 40u) << "300 frames made 6000";
    EXPECT_EQ(run.log.Count("[PoolManager] No pool for 9LuaObject: its objects are kept apart, each made on its own"), 1);
}

}  // namespace
