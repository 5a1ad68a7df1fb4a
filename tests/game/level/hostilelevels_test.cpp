// What a careless level hands the game, and the game's own flow around a death, must not
// cost the player's progress: a map with a second boss cell still has its boss to fight,
// and a level that restarts after a death ends with its own script.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/saturate.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/bosses/boss.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/heavyranged.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/monster.h"
#include "game/enemies/ranged.h"
#include "game/enemies/succinator.h"
#include "game/enemies/turret.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "game/save/score.h"
#include "script/luamanager.h"
#include "support/arena.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

constexpr int kSlot = 7;
constexpr unsigned kBossCell = 11;

// The slot a test writes in the game folder is gone when it ends.
struct SlotCleanup {
    ~SlotCleanup() { std::filesystem::remove(SaveState::SlotPath(kSlot)); }
};

struct BossLevel {
    const char* file;
    int location;
};

TEST(SecondBossCell, EachBossLevelKeepsItsBossAndIsNotWonWithoutItsFight) {
    for (const BossLevel& c : {BossLevel{"tolvanu:wolf.xml", 0}, BossLevel{"tolvanu:2.xml", 1},
                               BossLevel{"tolvanu:3.xml", 2}, BossLevel{"tolvanu:5.xml", 3},
                               BossLevel{"tolvanu:4.xml", 4}}) {
        SCOPED_TRACE(c.file);
        SlotCleanup cleanup;
        for (bool& done : SaveState::GameProgress) done = false;
        testkit::LevelSim sim(c.file);
        sim.SaveSlot(kSlot);
        // The dog stands where it starts: nothing of the level must end its run.
        sim.shielded = true;
        GameLevel* level = sim.Load();
        ASSERT_NE(level, nullptr);
        GameMap& map = *level->map;
        // A second boss cell beside the level's own, later in the walk.
        int bx = -1, by = -1;
        for (int x = 0; x < map.size.x && bx < 0; ++x)
            for (int y = 0; y < map.size.y && bx < 0; ++y)
                if (map.cells.At(y, x).type == kBossCell) bx = x, by = y;
        ASSERT_GE(bx, 0) << "the level has its boss cell";
        ASSERT_LT(bx + 1, map.size.x);
        map.cells.At(by, bx + 1).type = kBossCell;
        sim.Start();
        Boss* boss = Boss::instance;
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(sim.log.Has("[Warning] Boss cell at " + std::to_string(bx + 1) + "," + std::to_string(by) +
                                " made no boss; the level keeps its boss"));
        // A level without its boss is won by itself 8 s into play.
        bool completed = false;
        for (int frame = 0; frame < 100 && sim.CurrentLevel() == level; ++frame) {
            completed = completed || level->completed;
            sim.Frame();
        }
        ASSERT_EQ(sim.CurrentLevel(), level) << "the level still runs";
        EXPECT_FALSE(completed);
        EXPECT_EQ(Boss::instance, boss);
        EXPECT_FALSE(boss->IsDead());
        EXPECT_FALSE(SaveState::GameProgress[c.location]);
    }
}

// The dying level's "finish" is its own: it runs before the restart loads the script
// again, so it tells the time the dog played, not the restarted level's nothing.
TEST(RestartAfterADeath, TheDyingLevelsFinishTellsItsOwnTime) {
    GenericPlayer::Lives = 3;
    SaveState::Dificulty = 1;
    testkit::LevelSim sim("tolvanu:4.xml");
    sim.shielded = true;
    sim.Start();
    sim.Frames(30);
    sim.shielded = false;
    GameLevel* first = GameLevel::instance;
    ASSERT_NE(GameLevel::PlayerInstance, nullptr);
    GameLevel::PlayerInstance->hp = 0;
    for (int frame = 0; frame < 40 && GameLevel::instance == first; ++frame) sim.Frame();
    ASSERT_NE(GameLevel::instance, first) << "no restart";
    sim.Frames(3);
    std::vector<double> told;
    for (const std::string& line : sim.log.Lines()) {
        double seconds = -1;
        if (std::sscanf(line.c_str(), "[Lua]: burrow: finished after %lf s", &seconds) == 1) told.push_back(seconds);
    }
    ASSERT_EQ(told.size(), 1u) << "one finish, the dying level's";
    EXPECT_GE(told[0], 3.0);
}

// A boss that leaves the map (no floor under its cell, no wall before the map's end) is
// brought back where its cell made it, and told once; a creature that falls far out of
// the map is ended, and told once.
TEST(LeavingTheMap, TheBossIsBroughtBackAndACreatureEnded) {
    struct Case {
        const char* file;
        float dx, dy;  // where the boss goes, from its home
    };
    for (const Case& c : {Case{"tolvanu:wolf.xml", 0, 4000}, Case{"tolvanu:2.xml", 3000, 0}}) {
        SCOPED_TRACE(c.file);
        testkit::LevelSim sim(c.file);
        sim.shielded = true;
        sim.Start();
        Boss* boss = Boss::instance;
        ASSERT_NE(boss, nullptr);
        const GameMap& map = *sim.Level()->map;
        ASSERT_TRUE(map.hasBossHome);
        const GenericPoint<float> home = map.bossHome;
        sim.Frames(2);
        EXPECT_FALSE(sim.log.Mentions("left the map")) << "a boss at home stays";
        for (int time = 0; time < 2; ++time) {
            boss->box.x = home.x + c.dx;
            boss->box.y = home.y + c.dy;
            sim.Frame();
            EXPECT_EQ(boss->box.x, home.x);
            EXPECT_EQ(boss->box.y, home.y);
        }
        EXPECT_EQ(sim.log.CountMentions("[Warning] The boss left the map at "), 1);
        EXPECT_EQ(Boss::instance, boss);

        Monster* stray = nullptr;
        for (GameObject* object : sim.Pools().ScanList(-1))
            if (stray == nullptr && dynamic_cast<Monster*>(object) != nullptr && !object->IsDead())
                stray = static_cast<Monster*>(object);
        ASSERT_NE(stray, nullptr);
        stray->box.y = static_cast<float>(map.size.y * 16 + 2000);
        sim.Frames(11);
        EXPECT_TRUE(stray->IsDead());
        EXPECT_EQ(sim.log.CountMentions("far outside the map at "), 1);
    }
}

// A creature the level ends far outside the map goes through its own death, as the
// player's blow would take it, but scores nothing: its halves fly, and the wall that
// the heavy robot's death opens opens.
TEST(LeavingTheMap, AnEndedCreatureDiesItsOwnDeathWithoutScore) {
    struct Case {
        const char* name;
        std::function<Monster*(testkit::Arena&)> place;
        size_t halves;
        const char* event;
    };
    const Case cases[] = {
        {"Turret", [](testkit::Arena& a) { return a.Place(Turret(40, 144, 1, 6)); }, 2, ""},
        {"Ranged", [](testkit::Arena& a) { return a.Place(Ranged(40, 144, 0)); }, 2, ""},
        {"MeleeBot", [](testkit::Arena& a) { return a.Place(MeleeBot(40, 144, 2)); }, 2, ""},
        {"HeavyRanged", [](testkit::Arena& a) { return a.Place(HeavyRanged(40, 144, 4)); }, 3, "wall1"},
        {"Succinator", [](testkit::Arena& a) { return a.Place(Succinator(40, 144, 1, false, 16)); }, 2, ""},
        {"Caterpilar", [](testkit::Arena& a) { return a.Place(Caterpilar(40, 144, 5)); }, 2, ""},
        {"CopterBot", [](testkit::Arena& a) { return a.Place(CopterBot(40, 96, 7)); }, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickTimeEventBlock::g_event.clear();
        testkit::Arena arena(testkit::ArenaPlan()
                                 .Size(30, 11)
                                 .Floor()
                                 .Player()
                                 .Pool(c.name, 1)
                                 .Pool("HalfDead", 8)
                                 .Pool("Shuriken", 20)
                                 .Pool("BulletBig", 10)
                                 .Art("fx explosao peq.png", 8, 8, 0xFF4080C0u));
        Monster* creature = c.place(arena);
        ASSERT_NE(creature, nullptr);
        const std::int64_t score = g_score.GetLocalScore();
        ASSERT_TRUE(arena.sim.RunUntil(
            [&] {
                if (!creature->IsDead()) creature->box.x = -2000;
                return creature->IsDead();
            },
            1.0f, 40))
            << "the level ends it";
        EXPECT_EQ(arena.sim.Live<HalfDead>().size(), c.halves);
        EXPECT_EQ(QuickTimeEventBlock::g_event, c.event);
        EXPECT_EQ(g_score.GetLocalScore(), score);
    }
    QuickTimeEventBlock::g_event.clear();
}

struct FarCase {
    const char* name;
    bool boss;  // the boss is sent, or else a creature
    const char* line;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class FarPlace : public testing::TestWithParam<FarCase> {};

// A script that sends the boss or a creature 3e9 pixels along has it held to the pixel
// range, and the line that tells of its leaving prints that place.
TEST_P(FarPlace, AScriptsFarPlaceIsHeldAndToldInThePixelRange) {
    testkit::LevelSim sim("tolvanu:wolf.xml");
    sim.shielded = true;
    sim.Start();
    GameObject* sent = Boss::instance;
    if (!GetParam().boss) {
        sent = nullptr;
        for (GameObject* object : sim.Pools().ScanList(-1))
            if (sent == nullptr && dynamic_cast<Monster*>(object) != nullptr && !object->IsDead()) sent = object;
    }
    ASSERT_NE(sent, nullptr);
    lua_State* L = LuaManager::L;
    ASSERT_NE(L, nullptr);
    const std::string chunk = "GameObject(" + std::to_string(reinterpret_cast<uintptr_t>(sent)) + "):SetX(3e9)";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_EQ(sent->box.x, static_cast<float>(orvik::kPixelLimit));
    sim.Frames(11);
    EXPECT_EQ(sim.log.CountMentions(GetParam().line + std::to_string(orvik::kPixelLimit) + ","), 1);
    // A creature that far is ended; the boss is brought back.
    EXPECT_EQ(sent->IsDead(), !GetParam().boss);
}

INSTANTIATE_TEST_SUITE_P(LeavingTheMap, FarPlace,
                         testing::Values(FarCase{"TheBoss", true, "[Warning] The boss left the map at "},
                                         FarCase{"ACreature", false, "far outside the map at "}),
                         [](const testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

}  // namespace
