// What the levels bring to life. Every shipped level keeps a pool for everything its map
// and its creatures make: an object spawned with no pool of its class lives outside the
// level's groups, where no slash reaches it and no scan finds it. And the road from the
// title meets the whole cast: every creature, block, pickup, scene and boss that the
// catalog knows is brought to life in one of its levels, none only in the demo or in no map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/blocks/quicktimeeventblock.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/player/player.h"
#include "objects/poolmanager.h"
#include "objects/typechecker.h"
#include "resources/xml.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

namespace fs = std::filesystem;

// The class's name is its type's without the length in front ("6Player").
std::string ClassOf(int typeId) {
    const std::string typeName = Types::GetInstance()->getTypeName(typeId);
    return typeName.substr(typeName.find_first_not_of("0123456789"));
}

std::set<std::string> PooledClasses(testkit::LevelSim& sim) {
    std::set<std::string> classes;
    for (const Holder_s& pool : sim.Pools().pools)
        if (pool.getTypeId) classes.insert(ClassOf(pool.getTypeId()));
    return classes;
}

// What each class makes as it plays: its shots, its thrown pieces, its minions. The
// remains every creature leaves have a pool in every level.
const std::map<std::string, std::vector<std::string>>& Makes() {
    static const std::map<std::string, std::vector<std::string>> makes = {
        {"Ranged", {"Shuriken"}},
        {"StillRanged", {"Shuriken"}},
        {"HeavyRanged", {"Shuriken"}},
        {"CopterBot", {"Shuriken"}},
        {"RotateTurret", {"Shuriken"}},
        {"Caterpilar", {"Missile", "Shuriken"}},
        {"Turret", {"BulletBig"}},
        {"StillBomber", {"Bomb"}},
        {"BlobbyMaker", {"Blobby"}},
        {"BlobbyTube", {"BlobbyHead"}},
        {"Blobbest", {"BlobbestBlob", "BlobbestHead"}},
        {"MoleNinja", {"Shuriken"}},
        {"BlastRara", {"Missile", "Shuriken", "Lazor", "BlastBomb"}},
    };
    return makes;
}

using testkit::ShippedLevels;

// The levels the game's scripts open: the first level and the stage choice's.
std::set<std::string> RoadLevels() {
    std::set<std::string> levels;
    const std::regex named(R"re("(tolvanu:[^"/]+\.xml)")re");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(testkit::SourceContent("lua"))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
        const std::string text = testkit::ReadWholeFile(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it)
            levels.insert((*it)[1].str());
    }
    return levels;
}

std::string TestName(const std::string& file) {
    std::string name = file.substr(file.find(':') + 1);
    name = name.substr(0, name.find('.'));
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
               name.end());
    return name;
}

// The classes of the live objects, the player's and the level's own bodies aside.
std::set<std::string> LiveClasses(testkit::LevelSim& sim) {
    std::set<std::string> classes;
    for (GameObject* object : sim.Pools().ScanList(-1))
        if (object != nullptr && !object->IsDead()) classes.insert(ClassOf(object->typeId));
    if (Boss::instance != nullptr) classes.insert(ClassOf(Boss::instance->typeId));
    return classes;
}

class ShippedLevelPools : public testing::TestWithParam<std::string> {};

// The map's walk first, then one of everything the level's creatures and boss make: each
// finds a pool of its class.
TEST_P(ShippedLevelPools, NothingItsMapOrItsCreaturesMakeLivesOutsideAPool) {
    const std::string file = GetParam();
    testkit::LevelSim sim{file};
    sim.Start();
    ASSERT_NE(sim.Level(), nullptr);
    auto outside = [&] {
        std::set<std::string> classes;
        for (const auto& object : sim.Pools().unregistered)
            if (object != nullptr) classes.insert(ClassOf(object->typeId));
        return classes;
    };
    EXPECT_TRUE(outside().empty()) << file << "'s map made " << testing::PrintToString(outside())
                                   << " with no pool of its class";
    levelcatalog::SpawnArgs args;
    if (const Player* body = sim.Body()) {
        args.x = body->box.x + 64;
        args.y = body->box.y - 48;
    }
    const std::set<std::string> present = LiveClasses(sim);
    for (const std::string& maker : present) {
        const auto found = Makes().find(maker);
        if (found == Makes().end()) continue;
        for (const std::string& made : found->second) {
            const size_t before = sim.Pools().unregistered.size();
            levelcatalog::Spawn(made, args);
            EXPECT_EQ(sim.Pools().unregistered.size(), before)
                << file << ": what its " << maker << " makes, " << made << ", has no pool";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPools, testing::ValuesIn(ShippedLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

// What one level can bring to life, by the names the catalog answers.
struct Cast {
    std::set<std::string> mobStrings;
    std::set<levelcatalog::NamedBlock> namedBlocks;
    std::set<int> pickupKinds;
    std::set<std::string> eventBlocks;
    std::set<std::string> bossTypes;
    std::set<std::string> classes;

    void Add(const Cast& other) {
        mobStrings.insert(other.mobStrings.begin(), other.mobStrings.end());
        namedBlocks.insert(other.namedBlocks.begin(), other.namedBlocks.end());
        pickupKinds.insert(other.pickupKinds.begin(), other.pickupKinds.end());
        eventBlocks.insert(other.eventBlocks.begin(), other.eventBlocks.end());
        bossTypes.insert(other.bossTypes.begin(), other.bossTypes.end());
        classes.insert(other.classes.begin(), other.classes.end());
    }
};

// The map's cells and the objects alive once the level has begun (its script makes some),
// with the classes its instance list and its boss keep pools for.
Cast CastOf(const std::string& file) {
    Cast cast;
    testkit::LevelSim sim{file};
    sim.Start();
    GameLevel* level = sim.Level();
    if (level == nullptr || level->map == nullptr) {
        ADD_FAILURE() << file << " did not load";
        return cast;
    }
    GameMap& map = *level->map;
    for (int x = 0; x < map.size.x; ++x)
        for (int y = 0; y < map.size.y; ++y) {
            const MapCell& cell = map.cells.At(y, x);
            const std::string first = cell.stringCount > 0 ? cell.strings[0] : std::string();
            switch (cell.type) {
                case 2: {
                    // A floppy shows only in a level of save location 1 to 4.
                    const int kind = cell.numbers[0] == 1 || cell.numbers[0] == 2 ? cell.numbers[0] : 0;
                    if (kind != 2 || (level->saveLocation >= 1 && level->saveLocation <= 4))
                        cast.pickupKinds.insert(kind);
                    break;
                }
                case 7:
                    for (int j = 0; j < cell.stringCount && j < 4; ++j)
                        cast.namedBlocks.insert(levelcatalog::FindNamedBlock(cell.strings[j]));
                    break;
                case 10: cast.mobStrings.insert(first); break;
                case 11: cast.bossTypes.insert(level->bossType); break;
                case 15: cast.eventBlocks.insert(first); break;
                default: break;
            }
        }
    for (GameObject* object : sim.Pools().ScanList(-1))
        if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<QuickTimeEventBlock>())
            cast.eventBlocks.insert(static_cast<QuickTimeEventBlock*>(object)->name);
    cast.classes = PooledClasses(sim);
    return cast;
}

TEST(TheRoad, IsFoundInTheGamesScriptsWithoutTheDemo) {
    const std::set<std::string> road = RoadLevels();
    EXPECT_EQ(road.size(), 5u) << testing::PrintToString(road);
    EXPECT_FALSE(road.count("tolvanu:demo.xml"));
}

TEST(TheRoad, MeetsEveryCreatureBlockPickupSceneAndBossOfTheCatalog) {
    const std::set<std::string> road = RoadLevels();
    ASSERT_FALSE(road.empty());
    Cast met;
    for (const std::string& file : road) met.Add(CastOf(file));
    const levelcatalog::AnsweredNames names = levelcatalog::EveryAnsweredName();
    for (const std::string& mob : names.mobStrings)
        EXPECT_TRUE(met.mobStrings.count(mob)) << "no level of the road places the creature '" << mob << "'";
    for (const std::string& text : names.namedBlocks)
        EXPECT_TRUE(met.namedBlocks.count(levelcatalog::FindNamedBlock(text)))
            << "no level of the road places the block '" << text << "' or a name for the same";
    for (const std::string& type : names.bossTypes)
        EXPECT_TRUE(met.bossTypes.count(type)) << "no level of the road has the boss '" << type << "'";
    for (const std::string& name : names.listedCreatures)
        EXPECT_TRUE(met.classes.count(name)) << "no level of the road keeps a pool of " << name;
    for (const std::string& name : names.listedBlocks)
        EXPECT_TRUE(met.classes.count(name)) << "no level of the road keeps a pool of " << name;
    const char* const kinds[] = {"small heal", "life", "floppy"};
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(met.pickupKinds.count(kind)) << "no level of the road places a " << kinds[kind];
    for (const char* scene : {"save", "robot", "lua", "lava1", "bike", "wall1", "wall2", "ramp", "blastbear"})
        EXPECT_TRUE(met.eventBlocks.count(scene)) << "no level of the road makes the event block '" << scene << "'";
}

}  // namespace
