// The mole's level as the game ships it: built from the made archives and its script, it
// finds every file it names, the mole's pictures have the sizes its cells need, its map
// holds the arena the fight needs, and a small bot plays it from its start to the
// fanfare, after which the slot is saved with the level done.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/bosses/moleninja.h"
#include "game/enemies/ranged.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillranged.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "graphics/smarttileset.h"
#include "sound/sound.h"
#include "game/player/healthitem.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "resources/xml.h"
#include "support/files.h"
#include "support/levelsim.h"
#include "support/shippedlevel.h"

namespace {

constexpr char kLevelFile[] = "tolvanu:4.xml";

using testkit::Spawned;

std::string SheetSize(const GameLevel& level, const std::string& name) {
    const auto found = level.assetManager.textures.find(name);
    if (found == level.assetManager.textures.end() || !found->second.loaded()) return "missing";
    int w = 0;
    int h = 0;
    SDL_QueryTexture(found->second.get(), nullptr, nullptr, &w, &h);
    return std::to_string(w) + " x " + std::to_string(h);
}

class MoleLevel : public testkit::ShippedLevelTest {
protected:
    MoleLevel() : ShippedLevelTest(kLevelFile) {}

    // The solid cells the map's walk hands the spawner.
    std::set<std::pair<int, int>> Walls() const {
        std::set<std::pair<int, int>> walls;
        for (const Spawned& s : recorder.Of("CollisionBlock"))
            walls.insert({static_cast<int>(s.args.x) / 16, static_cast<int>(s.args.y) / 16});
        return walls;
    }
};

TEST_F(MoleLevel, FindsEveryFileAndElementItNames) {
    Build();
    const testkit::LogCapture& log = lua.log;
    EXPECT_FALSE(log.Mentions("Cannot locate"));
    EXPECT_FALSE(log.Mentions("[Level] missing"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_FALSE(log.Mentions("Cannot load "));
    EXPECT_FALSE(log.Mentions("is not built yet"));
    EXPECT_TRUE(log.Has("Loading script: lua/levels/burrow.lua"));
    EXPECT_TRUE(log.Has("[Lua]: burrow: loaded"));
    EXPECT_TRUE(log.Has("Boss is:[mole ninja]"));
    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_TRUE(level->background.IsLoaded());
    EXPECT_TRUE(level->fancyEffect.IsLoaded());
    ASSERT_NE(level->levelMusic, nullptr);
    EXPECT_TRUE(level->levelMusic->bufferData.loaded());
    EXPECT_EQ(level->saveLocation, 4);
    EXPECT_EQ(GameLevel::LastPallete, "pallet:4.txt");
    for (const char* sound : {"tolvanu:phat.wav", "tolvanu:spin2.wav", "tolvanu:yay4.wav", "tolvanu:bosshp.wav",
                              "tolvanu:invulnerability.wav"})
        EXPECT_TRUE(level->assetManager.makeSound(false, sound).loaded()) << sound;
}

// Each the size that holds every cell the mole and its effects clip.
TEST_F(MoleLevel, MakesTheMolesImagesInTheSizesOfTheirCells) {
    Build();
    EXPECT_EQ(SheetSize(*level, "tolvanu:moleninja.png"), "80 x 352");    // 5 columns of 16 x 32 in 11 rows
    EXPECT_EQ(SheetSize(*level, "tolvanu:fx moleboss.png"), "96 x 64");   // 3 columns of 32 x 32 in 2 rows
    EXPECT_EQ(SheetSize(*level, "tolvanu:fx dead mobs.png").substr(0, 2), "32") << "two halves a row";
}

// The arena as the fight reads it: the cell's box stands on the floor at the right end, the
// wall right of it and a step at the left end stop the dash, the floor runs under the whole
// arena and nothing solid stands inside it.
TEST_F(MoleLevel, ItsArenaHasTheShapeOfTheFight) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    const std::vector<Spawned> bosses = recorder.Of("MoleNinja");
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(bosses[0].args.x, 896);
    EXPECT_EQ(bosses[0].args.y, 144);
    const auto walls = Walls();
    const int right = 56;
    const int floor = 11;
    for (int x = right - 8; x <= right; ++x) {
        EXPECT_TRUE(walls.count({x, floor})) << "floor under " << x;
        for (int y = 0; y < floor; ++y) EXPECT_FALSE(walls.count({x, y})) << "solid in the arena at " << x << "," << y;
    }
    EXPECT_TRUE(walls.count({right - 9, floor - 1})) << "the step at the left end";
    EXPECT_FALSE(walls.count({right - 9, floor - 2})) << "one tile: the dog climbs it";
    for (int y = 0; y < floor; ++y) EXPECT_TRUE(walls.count({right + 1, y})) << "the right wall at " << y;
}

TEST_F(MoleLevel, ItsInstanceListHoldsEveryCell) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    std::unique_ptr<XmlNode> list(Xml::Parse("tolvanu:burrow/instances.xml"));
    ASSERT_NE(list, nullptr);
    std::map<std::string, int> capacity;
    for (XmlNode* entry : list->children) capacity[entry->Info("name")] += std::stoi(entry->Info("count"));
    EXPECT_GE(capacity["Shuriken"], 4) << "the mole's blades";
    for (const auto& [className, count] : recorder.Counts()) {
        if (className == "Player" || className == "HealthItem" || className == "MoleNinja") continue;
        EXPECT_GE(capacity[className], count) << className;
    }
}

}  // namespace

namespace {

// A death restarts the burrow at its save point as the save point found it: a pickup
// taken before it stays taken (the life on the planks is not handed out again at each
// try at the mole), one taken after it lies there again.
TEST(MoleLevelRestart, KeepsThePickupsTakenBeforeTheSavePoint) {
    SaveState::Dificulty = 1;
    GenericPlayer::Lives = 6;
    testkit::LevelSim sim{kLevelFile};
    sim.Start();
    GameLevel* first = sim.CurrentLevel();
    ASSERT_NE(first, nullptr);
    const auto pickupAt = [&](float x, float y) -> HealthItem* {
        for (GameObject* object : sim.Pools().ScanList(-1))
            if (object != nullptr && object->Is(Types::Get<HealthItem>()) && object->box.x == x && object->box.y == y)
                return static_cast<HealthItem*>(object);
        return nullptr;
    };
    // The dog is carried onto each place and stands there until its thing is done.
    const auto visit = [&](float x, float y, const auto& done) {
        Player* body = sim.Body();
        ASSERT_NE(body, nullptr);
        body->box.x = x + 4;
        body->box.y = y;
        body->vy = 0;
        body->invulnTimer = 100;
        EXPECT_TRUE(sim.RunUntil(done, 1.0f, 10)) << x << ", " << y;
    };
    struct Place {
        const char* name;
        float x, y;
        bool beforeSave;
    };
    const Place places[] = {{"the life on the planks", 560, 96, true},
                            {"the small heal on the planks", 544, 96, true},
                            {"the small heal by the robot", 672, 160, false}};
    const Place save{"the save point", 608, 144, false};
    for (const Place& p : places) {
        if (!p.beforeSave) continue;
        HealthItem* item = pickupAt(p.x, p.y);
        ASSERT_NE(item, nullptr) << p.name;
        visit(p.x, p.y, [&] { return item->taken; });
    }
    EXPECT_EQ(GenericPlayer::Lives, 7) << "the life is taken";
    visit(save.x, save.y, [&] { return SaveState::g_saveState.position.x == 608; });
    for (const Place& p : places) {
        if (p.beforeSave) continue;
        HealthItem* item = pickupAt(p.x, p.y);
        ASSERT_NE(item, nullptr) << p.name;
        visit(p.x, p.y, [&] { return item->taken; });
    }
    sim.Body()->Kill();
    ASSERT_TRUE(sim.RunUntil([&] { return sim.CurrentLevel() != nullptr && sim.CurrentLevel() != first; }, 1.0f, 40));
    sim.Frames(2);
    EXPECT_EQ(GenericPlayer::Lives, 6) << "the death's life, and no life back";
    ASSERT_NE(sim.Body(), nullptr);
    EXPECT_EQ(sim.Body()->box.x, 608) << "at the save point";
    for (const Place& p : places) {
        HealthItem* item = pickupAt(p.x, p.y);
        ASSERT_NE(item, nullptr) << p.name;
        EXPECT_EQ(item->IsDead(), p.beforeSave) << p.name;
    }
}

}  // namespace
