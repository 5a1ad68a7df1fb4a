// Each shipped level makes every picture its objects load: as it loads, the level makes
// the pictures of its sprite list (and its own) through its palette into its cache, and
// an object finds its picture there. A picture missing from the list is loaded by the
// object itself, in the art's own shades and with its white box: the palette is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/player/player.h"
#include "objects/poolmanager.h"
#include "objects/typechecker.h"
#include "resources/xml.h"
#include "support/files.h"
#include "support/levelsim.h"

namespace {

namespace fs = std::filesystem;

using testkit::ShippedLevels;

std::set<std::string> Pictures(const AssetMannager& cache) {
    std::set<std::string> names;
    for (const auto& [name, texture] : cache.textures) names.insert(name);
    return names;
}

// What the level makes as it loads, before its map spawns anything: a second copy of
// it, loaded and never begun. The copy takes the level's place while it lives.
std::set<std::string> MadeAsItLoads(const std::string& file) {
    GameLevel* running = GameLevel::instance;
    Boss* boss = Boss::instance;
    std::set<std::string> made;
    {
        const GameLevel copy(file, false, -1);
        made = Pictures(copy.assetManager);
    }
    GameLevel::instance = running;
    Boss::instance = boss;
    return made;
}

// One more of each class the level keeps a pool for, a little ahead of the dog: shots,
// remains and a boss's pieces are made only later in play, and load their pictures then.
void SpawnOneOfEachPooledClass(testkit::LevelSim& sim) {
    levelcatalog::SpawnArgs args;
    if (const Player* body = sim.Body()) {
        args.x = body->box.x + 48;
        args.y = body->box.y;
    }
    std::vector<std::string> classes;
    for (const Holder_s& pool : sim.Pools().pools) {
        if (!pool.getTypeId) continue;
        // The class's name is its type's without the length in front ("6Player").
        const std::string typeName = Types::GetInstance()->getTypeName(pool.getTypeId());
        classes.push_back(typeName.substr(typeName.find_first_not_of("0123456789")));
    }
    for (const std::string& className : classes) levelcatalog::Spawn(className, args);
}

std::string SpriteListOf(const std::string& file) {
    std::unique_ptr<XmlNode> root(Xml::Parse(file));
    XmlNode* sprites = root != nullptr ? root->Get("sprites") : nullptr;
    return sprites != nullptr ? sprites->Info("file") : "(none)";
}

TEST(ShippedLevels, AreFoundInTheGamesContent) { EXPECT_FALSE(ShippedLevels().empty()); }

class ShippedLevelPictures : public testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelPictures, EveryPictureItsObjectsLoadIsOneTheLevelMade) {
    const std::string file = GetParam();
    testkit::LevelSim sim{file};
    sim.Start();
    sim.Frames(4);
    SpawnOneOfEachPooledClass(sim);
    sim.Frames(4);
    const std::set<std::string> loaded = Pictures(sim.Level()->assetManager);
    const std::set<std::string> made = MadeAsItLoads(file);
    EXPECT_FALSE(made.empty());
    const std::string list = SpriteListOf(file);
    for (const std::string& picture : loaded) {
        if (made.count(picture)) continue;
        const bool inArchive = sim.Level()->assetManager.textures.at(picture).loaded();
        ADD_FAILURE() << file << " loads '" << picture << "', "
                      << (inArchive ? "which its sprite list " + list + " does not name"
                                    : std::string("which the game's archive does not hold"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPictures, testing::ValuesIn(ShippedLevels()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find(':') + 1);
                             name = name.substr(0, name.find('.'));
                             name.erase(
                                 std::remove_if(name.begin(), name.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                 name.end());
                             return name;
                         });

}  // namespace
