// Building a level from its file: the pools and their groups, the palettes of each
// image, the numbers it reads, the parts it leaves empty, and the order of its log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelfixture.h"
#include "game/player/healthitem.h"
#include "game/save/gamesettings.h"
#include "game/save/savestate.h"
#include "graphics/blocktileset.h"
#include "graphics/smarttileset.h"
#include "script/luaobject.h"
#include "sound/sound.h"
#include "support/logcapture.h"
#include "support/luasession.h"
#include "support/soundfixtures.h"
#include "support/standins.h"

namespace {

using testkit::BossStandin;
using testkit::PlayerStandin;
using testkit::Standin;
using testkit::Provide;

using Level = std::unique_ptr<GameLevel>;

// How many live objects the pool takes before it is full.
int Capacity(Holder_s& pool, GameObject& prototype) {
    // The bound ends the loop for a pool that never fills: it stops at 65, above the largest
    // capacity expected here (40), so the comparison fails instead of hanging. The added objects
    // stay in the pool, and the group counts in the first test are made of them.
    int taken = 0;
    while (taken <= 64 && pool.addInstance(&prototype) != nullptr) ++taken;
    return taken;
}

class LevelLoading : public LevelTest {};

TEST_F(LevelLoading, PoolsComeInTheirOrderAndGroups) {
    // The boss's helpers are registered as bullet, dummy, wave, while their pools are expected as
    // bullet, wave, dummy. The order of the pools therefore has to come from the level and not
    // from the order of registration.
    Provide<BossStandin>("ThunderDurr");
    Provide<Standin<1>>("DurrBullet");
    Provide<Standin<2>>("DurrDummy");
    Provide<Standin<7>>("DurrWave");
    Provide<PlayerStandin>("Player");
    Provide<Standin<3>>("HealthItem");
    Provide<Standin<4>>("CollisionBlock");
    Provide<Standin<5>>("DeathBlock");
    Provide<Standin<6>>("Caterpilar");
    // A class with no pool, as a class not built yet is.
    levelcatalog::Provide("DogRobot", nullptr, nullptr);
    // The list mixes entries that make a pool with entries that make none. Nobody and Blobby are
    // unknown names, DogRobot is in the catalogue with null entries and is listed twice, and the
    // element called "entry" has no count. CollisionBlock is listed twice too, and each of its
    // entries makes a pool of its own.
    LevelBuilder b;
    b.Set("boss", "thundeer");
    // Type 3 is skipped before its name is looked at: "Ranged" would say it is not built.
    b.Set("instances", b.Put("list.xml", R"(<list>
  <i type="2" name="CollisionBlock" count="4"/>
  <i type="1" name="LuaObject" count="3"/>
  <i type="1" name="DeathBlock" count="2"/>
  <i type="3" name="Ranged" count="5"/>
  <i type="1" name="Nobody" count="1"/>
  <i type="2" name="Blobby" count="1"/>
  <i type="1" name="DogRobot" count="2"/>
  <entry type="1" name="Caterpilar"/>
  <i type="1" name="DogRobot" count="2"/>
  <i type="2" name="CollisionBlock" count="1"/>
</list>
)"));
    testkit::LogCapture log;
    Level level(b.Build());

    // These prototypes are paired with the classes by the numbers in the Provide calls above:
    // Standin<7> stands for DurrWave and Standin<2> for DurrDummy. Changing a number in one place
    // only breaks the comparison of type ids.
    BossStandin boss = BossStandin::Live();
    PlayerStandin player = PlayerStandin::Live();
    Standin<1> bullet = Standin<1>::Live();
    Standin<2> dummy = Standin<2>::Live();
    Standin<3> pickup = Standin<3>::Live();
    Standin<4> block = Standin<4>::Live();
    Standin<5> deathBlock = Standin<5>::Live();
    Standin<6> caterpilar = Standin<6>::Live();
    Standin<7> wave = Standin<7>::Live();
    HalfDead remains(0, 0, {0, 0}, 0, 0, false, false, 0);
    LuaObject scripted(0, 0);
    struct Expected {
        const char* name;
        GameObject* prototype;
        int capacity;
    };
    // Position in this table is the pool's index: 0 to 3 come from the boss, 4 to 6 are the
    // player, the pickups and the remains, and 7 to 11 are the accepted list entries in file
    // order. The refused entries leave no gap, so the LuaObject pool is 8 right after the
    // CollisionBlock pool 7.
    const Expected expected[] = {
        {"ThunderDurr", &boss, 1},     {"DurrBullet", &bullet, 22},    {"DurrWave", &wave, 4},
        {"DurrDummy", &dummy, 8},
        {"Player", &player, 1},        {"HealthItem", &pickup, 40},    {"HalfDead", &remains, 40},
        {"CollisionBlock", &block, 4},
        {"LuaObject", &scripted, 3},   {"DeathBlock", &deathBlock, 2}, {"Caterpilar", &caterpilar, 0},
        {"CollisionBlock", &block, 1},
    };
    PoolManager& pools = level->statePoolManager;
    // The loop below indexes the table by pool number, so a level with more pools than expected
    // has to stop the test here.
    ASSERT_EQ(pools.pools.size(), std::size(expected));
    for (size_t k = 0; k < pools.pools.size(); ++k) {
        EXPECT_EQ(pools.pools[k].getTypeId(), expected[k].prototype->typeId) << "pool " << k << " " << expected[k].name;
        EXPECT_EQ(Capacity(pools.pools[k], *expected[k].prototype), expected[k].capacity) << expected[k].name;
    }
    // Entries of type 1 join the creatures and entries of type 2 the collision group. Pools 5 and
    // 6, the pickups and the remains, are in neither list. Pool 10 is listed although its missing
    // count gave it room for nothing.
    EXPECT_EQ(level->creaturePools, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 10}));
    EXPECT_EQ(level->collisionPools, (std::vector<int>{7, 11}));

    // The groups hold the objects of their pools and nothing else.
    pools.RemakeGroups();
    // Counting by type id shows both a missing object and a stray one. HealthItem and HalfDead
    // were filled above as well, so they would turn up in these maps if their pools had slipped
    // into a group.
    std::map<int, int> creatures, blocks;
    for (GameObject* object : pools.ScanList(GameLevel::CreaturePool)) ++creatures[object->typeId];
    for (GameObject* object : pools.ScanList(GameLevel::CollisionPool)) ++blocks[object->typeId];
    EXPECT_EQ(creatures, (std::map<int, int>{{boss.typeId, 1},
                                             {bullet.typeId, 22},
                                             {wave.typeId, 4},
                                             {dummy.typeId, 8},
                                             {player.typeId, 1},
                                             {scripted.typeId, 3},
                                             {deathBlock.typeId, 2}}));
    // Both CollisionBlock pools feed the one group: 4 objects from the first entry and 1 from the
    // last make 5.
    EXPECT_EQ(blocks, (std::map<int, int>{{block.typeId, 5}}));

    std::string missing;
    EXPECT_TRUE(testkit::InOrder(log.Lines(),
                                 {"Boss is:[thundeer]",
                                  "Unknow name called: Nobody on type 1",
                                  "Unknow name called: Blobby on type 2", "[Level] DogRobot is not built yet"},
                                 &missing))
        << missing;
    // DogRobot is in the list twice, yet it is logged once for the level.
    EXPECT_EQ(log.Count("[Level] DogRobot is not built yet"), 1);
    EXPECT_FALSE(log.Mentions("Ranged"));
    EXPECT_EQ(level->bossType, "thundeer");
}

TEST_F(LevelLoading, BossTypesAndTheirAbsence) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::vector<std::string> lines;
        std::vector<int> creatures;  // with the player's and the mole's classes provided (and the remains')
    };
    // A type that is not in the table is still logged and kept in bossType, but it adds no pool.
    // Only "mole ninja" brings a second creature pool, which is why its list is {0, 1}.
    const Case cases[] = {
        {"no boss element", std::nullopt, {}, {0}},
        {"a type not in the table", "x", {"Boss is:[x]"}, {0}},
        {"mole ninja", "mole ninja", {"Boss is:[mole ninja]"}, {0, 1}},
    };
    Provide<PlayerStandin>("Player");
    Provide<BossStandin>("MoleNinja");
    PlayerStandin player;
    for (const Case& c : cases) {
        LevelBuilder b;
        if (c.type) b.Set("boss", *c.type);
        testkit::LogCapture log;
        Level level(b.Build());
        EXPECT_EQ(level->bossType, c.type.value_or("")) << c.name;
        EXPECT_EQ(level->creaturePools, c.creatures) << c.name;
        // The creature pools, then the pickups' and the remains' pools that every level keeps.
        ASSERT_EQ(level->statePoolManager.pools.size(), c.creatures.size() + 2) << c.name;
        // The player's pool is the last of the creature pools: index 0 without a boss pool and
        // index 1 behind the mole's. The pickups and the remains follow directly.
        EXPECT_EQ(level->statePoolManager.pools[c.creatures.size() - 1].getTypeId(), player.typeId) << c.name;
        EXPECT_EQ(level->statePoolManager.pools[c.creatures.size()].getTypeId(), Types::Get<HealthItem>()) << c.name;
        EXPECT_EQ(level->statePoolManager.pools.back().getTypeId(), Types::Get<HalfDead>()) << c.name;
        std::vector<std::string> bossLines;
        for (const std::string& line : log.Lines())
            if (line.rfind("Boss is:", 0) == 0) bossLines.push_back(line);
        EXPECT_EQ(bossLines, c.lines) << c.name;
    }
}

TEST_F(LevelLoading, ScenarioAndLevelPalettesColourTheirImages) {
    const LevelBuilder::Palette a = testkit::Greys(10);
    const LevelBuilder::Palette b = testkit::Greys(60);
    const LevelBuilder::Palette c = testkit::Greys(110);
    struct Case {
        const char* name;
        const LevelBuilder::Palette* scenario;
        const LevelBuilder::Palette* pallet;
        bool secondPallet;                     // another "pallet" after the elements
        const LevelBuilder::Palette* scenery;  // tiles and background; null: the shades
        const LevelBuilder::Palette* rest;     // every other image
        bool lastIsPallet;
    };
    // Where both palettes are given, the scenario colours the tiles and background and the level
    // palette the rest. A scenario alone colours everything, while a level palette alone leaves
    // the scenery in its plain shades.
    const Case cases[] = {
        {"scenario and level palette", &a, &b, false, &a, &b, true},
        {"scenario alone", &a, nullptr, false, &a, &a, false},
        {"level palette alone", nullptr, &b, false, nullptr, &b, true},
        {"only the first level palette counts", nullptr, &b, true, nullptr, &b, true},
        {"no palette", nullptr, nullptr, false, nullptr, nullptr, false},
    };
    for (const Case& k : cases) {
        LevelBuilder builder;
        // Every image in this test is made from the same row of shades, so a difference between
        // two textures can only come from the palette that was in force when they were loaded.
        builder.TileSheet(16, 16, ShadeRow()).Background(16, 16, ShadeRow());
        if (k.scenario) builder.Scenario(*k.scenario);
        if (k.pallet) builder.Pallet(*k.pallet);
        // The second file holds palette c, which none of the expected columns names. If it were
        // applied to any image, that image's row would match nothing.
        if (k.secondPallet)
            builder.Append("<pallet file=\"" + builder.Put("second.txt", content::PaletteFile(c)) + "\"/>\n");
        const std::string listed = builder.Image("listed.png", 16, 16, ShadeRow());
        builder.Sprites({listed});
        builder.Set("fancyeffect", builder.Image("strip.png", 16, 16, ShadeRow()));
        for (const char* hud : {"hpdot.png", "letras.png"})
            builder.PutInGame(hud, testkit::EncodePng(16, 16, ShadeRow()));
        // Known old values in both places separate "left alone" from "written". They have to be
        // set again for each case, because the setting and the static member outlive the level.
        g_setting.SetFieldS("lastPallete", "before");
        GameLevel::LastPallete = "pallet:before.txt";

        Level level(builder.Build());
        ASSERT_NE(level->tileSet, nullptr) << k.name;
        ASSERT_NE(level->map, nullptr) << k.name;
        ASSERT_NE(level->map->tileset, nullptr) << k.name;
        const std::vector<uint32_t> scenery = ShadeRowIn(k.scenery);
        const std::vector<uint32_t> rest = ShadeRowIn(k.rest);
        EXPECT_EQ(TopRow(level->tileSet->sheet.texture), scenery) << k.name << ": tile set";
        EXPECT_EQ(TopRow(level->map->tileset->sheet.texture), scenery) << k.name << ": map tiles";
        EXPECT_EQ(TopRow(level->background.texture), scenery) << k.name << ": background";
        EXPECT_EQ(TopRow(level->assetManager.textures[listed]), rest) << k.name << ": sprite list";
        EXPECT_EQ(TopRow(level->fancyEffect.texture), rest) << k.name << ": fancy effect";
        EXPECT_EQ(TopRow(level->hpDot.texture), rest) << k.name << ": hp dot";
        EXPECT_EQ(TopRow(level->letters.texture), rest) << k.name << ": letters";

        const std::string scenarioFile = k.scenario ? builder.folder.File("scenario.txt") : "";
        const std::string palletFile = k.pallet ? builder.folder.File("pallet.txt") : "";
        // The level palette wins over the scenario as the remembered setting, and with neither the
        // old value stays. LastPallete is stricter: a scenario alone does not change it, so that
        // case still expects the old text.
        const std::string setting = k.pallet ? palletFile : k.scenario ? scenarioFile : "before";
        EXPECT_EQ(g_setting.GetFieldS("lastPallete", ""), setting) << k.name;
        EXPECT_EQ(GameLevel::LastPallete, k.lastIsPallet ? palletFile : "pallet:before.txt") << k.name;
    }
}

TEST_F(LevelLoading, AFileThatCannotBeReadLeavesAFinishedLevelWithItsFixedPools) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file at all
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"not XML", "this is no level <"},
        {"empty", ""},
    };
    Provide<PlayerStandin>("Player");
    Provide<Standin<1>>("HealthItem");
    Provide<Standin<2>>("HalfDead");
    for (const Case& c : cases) {
        testkit::TempFolder folder;
        const std::string path = c.text ? folder.Write("level.xml", *c.text) : folder.File("level.xml");
        // Arbitrary numbers that a level would not pick by chance here: finding them unchanged
        // afterwards shows that the failed load stopped before the groups were made.
        GameLevel::CollisionPool = 41;
        GameLevel::CreaturePool = 42;
        // A leftover from an earlier level. After the load only the entry from white to 0 may
        // remain, so this one must have been dropped even though the file gave nothing.
        GameLevel::c_rep.AddReplacer(shades::Dark, Pack(9, 9, 9));
        testkit::LogCapture log;
        // The level is built from the bare path, without the builder, because the file itself is
        // what is broken. It is deleted by hand so that the static instance can be checked
        // afterwards; the checks in between are EXPECTs, which do not return before the delete.
        auto* level = new GameLevel(path, false, -1);
        EXPECT_TRUE(level->finished) << c.name;
        EXPECT_EQ(level->map, nullptr) << c.name;
        EXPECT_EQ(level->tileSet, nullptr) << c.name;
        EXPECT_EQ(level->levelMusic, nullptr) << c.name;
        EXPECT_EQ(level->bossMusic, nullptr) << c.name;
        EXPECT_EQ(level->saveLocation, -1) << c.name;
        // The path is kept in restartFile even though nothing could be read from it, while
        // levelFile stays empty.
        EXPECT_EQ(level->levelFile, "") << c.name;
        EXPECT_EQ(level->restartFile, path) << c.name;
        EXPECT_EQ(level->statePoolManager.pools.size(), 3u) << c.name;
        EXPECT_EQ(level->creaturePools, std::vector<int>{0}) << c.name;
        EXPECT_EQ(GameLevel::CollisionPool, 41) << c.name;
        EXPECT_EQ(GameLevel::CreaturePool, 42) << c.name;
        // The palette is reset all the same.
        EXPECT_EQ(GameLevel::c_rep.replacements, (std::map<unsigned, unsigned>{{shades::White, 0u}})) << c.name;
        EXPECT_EQ(GameLevel::instance, level) << c.name;
        EXPECT_FALSE(log.Has("Loading sounds")) << c.name;
        delete level;
        EXPECT_EQ(GameLevel::instance, nullptr) << c.name;
    }
}

TEST_F(LevelLoading, AMissingRequiredElementLeavesItsPartEmpty) {
    // The music cases tell an open stream from a closed one, which means something only when there
    // is a device to open it on.
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    struct Case {
        const char* element;
        std::function<bool(GameLevel&)> empty;
    };
    // Each predicate that can do so checks a neighbouring part as well as the missing one. Without
    // "background", for example, the tile sheet must still be loaded, so a level that simply gave
    // up halfway does not pass.
    const Case cases[] = {
        {"tileset",
         [](GameLevel& l) {
             return !l.tileSet->sheet.IsLoaded() && !l.map->tileset->sheet.IsLoaded() && l.background.IsLoaded();
         }},
        {"background", [](GameLevel& l) { return !l.background.IsLoaded() && l.tileSet->sheet.IsLoaded(); }},
        {"bgm", [](GameLevel& l) { return !l.levelMusic->IsOpen() && l.bossMusic->IsOpen(); }},
        {"bossfight", [](GameLevel& l) { return !l.bossMusic->IsOpen() && l.levelMusic->IsOpen(); }},
        {"map", [](GameLevel& l) { return l.map == nullptr && l.tileSet != nullptr; }},
        {"animation", [](GameLevel& l) { return l.map != nullptr && l.map->rules.empty() && l.map->size.x == 4; }},
        {"lua", [](GameLevel& l) { return l.map != nullptr && l.levelMusic->IsOpen(); }},
    };
    for (const Case& c : cases) {
        LevelBuilder b;
        // One real rule is given, so that in the "animation" case the empty rule list comes from
        // the missing element and not from an empty rule file.
        b.Rules({{0, 1, 5}});
        b.Without(c.element);
        testkit::LogCapture log;
        Level level(b.Build());
        EXPECT_EQ(log.Count(std::string("[Level] missing ") + c.element), 1) << c.element;
        EXPECT_FALSE(level->finished) << c.element;
        // The predicates follow these pointers without looking, so they must be known to be there
        // first. The map is not among them, since it is null in the "map" case.
        ASSERT_NE(level->levelMusic, nullptr) << c.element;
        ASSERT_NE(level->bossMusic, nullptr) << c.element;
        ASSERT_NE(level->tileSet, nullptr) << c.element;
        EXPECT_TRUE(c.empty(*level)) << c.element;
        EXPECT_TRUE(log.Has("Done")) << c.element;
        if (std::string(c.element) == "lua") {
            EXPECT_TRUE(log.Has("Loading script: ")) << c.element;
        }
    }
}

TEST_F(LevelLoading, NumbersAreTheLeadingDigits) {
    // The progress slots are set so that completed shows which slot was read: "3" and "x" (read as
    // slot 0) give true, "4th" gives false.
    SaveState::GameProgress[0] = true;
    SaveState::GameProgress[3] = true;
    SaveState::GameProgress[4] = false;
    struct Case {
        const char* element;
        std::optional<std::string> value;
        float parallax;
        int saveLocation;
        bool completed;
        const char* line;  // logged, when not null
    };
    // Reading stops at the first character that is not a digit, so "50%" is 50 and "-20" has no
    // leading digits and gives 0. For "save" an absent element means -1, but "x" means 0, which is
    // a real slot. Numbers past 9 fall back to -1.
    const Case cases[] = {
        {"parallax", std::nullopt, 0, -1, false, nullptr},
        {"parallax", "50%", 50, -1, false, nullptr},
        {"parallax", "x", 0, -1, false, nullptr},
        {"parallax", "-20", 0, -1, false, nullptr},
        {"save", std::nullopt, 0, -1, false, nullptr},
        {"save", "3", 0, 3, true, nullptr},
        {"save", "4th", 0, 4, false, nullptr},
        {"save", "x", 0, 0, true, nullptr},
        {"save", "12", 0, -1, false, "[Level] save location 12 is outside 0 to 9; the level keeps no progress"},
        {"save", "99999999999", 0, -1, false, nullptr},
    };
    for (const Case& c : cases) {
        LevelBuilder b;
        if (c.value) b.Set(c.element, *c.value);
        testkit::LogCapture log;
        Level level(b.Build());
        const std::string name = std::string(c.element) + " " + c.value.value_or("absent");
        EXPECT_EQ(level->parallax, c.parallax) << name;
        EXPECT_EQ(level->saveLocation, c.saveLocation) << name;
        EXPECT_EQ(level->completed, c.completed) << name;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.Has(c.line)) << name;
        }
    }
}

TEST_F(LevelLoading, ListsOfSpritesAndSoundsFillTheLevelsCache) {
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    LevelBuilder b;
    const std::string image = b.Image("listed.png", 2, 2, std::vector<uint32_t>(4, shades::Dark));
    const std::string sound = b.Put("listed.wav", testkit::MakeWav(testkit::WavLayout{}));
    // The missing files come after good ones in both lists. They must neither stop the load nor
    // mark the level as finished.
    b.Sprites({image, b.folder.File("missing.png")});
    b.Sounds({sound, b.folder.File("missing.wav")});
    Level level(b.Build());
    EXPECT_TRUE(level->assetManager.textures[image].loaded());
    EXPECT_TRUE(level->assetManager.sounds[sound].loaded());
    EXPECT_FALSE(level->finished);
    // A list that cannot be parsed is skipped.
    LevelBuilder broken;
    // One list is broken XML and the other is a file that does not exist; the rest of the level
    // must still be built.
    broken.Set("sprites", broken.Put("sprites.xml", "<sprites"));
    broken.Set("sfx", broken.folder.File("nowhere.xml"));
    Level other(broken.Build());
    EXPECT_FALSE(other->finished);
    EXPECT_NE(other->tileSet, nullptr);
}

TEST_F(LevelLoading, TheLogTellsEachStepInOrder) {
    // The script engine has to be running before the level is built, because the level's script is
    // loaded, and its onLoad called, during the build. The session's own log is read below.
    testkit::LuaSession lua(testkit::LuaStart::Engine);
    LevelBuilder b;
    b.Map("size 20 10\nlayers 3\n");
    b.Script("function onLoad() g_console.Print('the level script loaded') end");
    Level level(b.Build());
    std::string missing;
    // The script's line stands between "Loading script" and "Done", which shows that onLoad runs
    // before the level reports that it is loaded, and after the map has been read.
    EXPECT_TRUE(testkit::InOrder(
        lua.Lines(),
        {"Loading sounds", "Loading basic assets", "[LoadFile] [Map] Size: 20 x 10 with 3 layers", "[Map] Done",
         "Loading script: " + b.folder.File("level.lua"), "[Lua]: the level script loaded", "Done"},
        &missing))
        << missing;
}

}  // namespace
