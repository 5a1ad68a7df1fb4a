// The demo level as the game ships it: built from the made archives and its script, it
// finds every file it names, and its map hands the spawner and the script each kind of
// cell it is meant to show; its caterpillar turns from the belt at once after a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/missile.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/player/player.h"
#include "graphics/smarttileset.h"
#include "resources/xml.h"
#include "sound/sound.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"
#include "support/pushedstate.h"
#include "support/screentarget.h"
#include "support/shippedlevel.h"

namespace {

using testkit::kWatchScriptCells;
using testkit::Spawned;

class DemoLevel : public testkit::ShippedLevelTest {
protected:
    DemoLevel() : ShippedLevelTest("tolvanu:demo.xml") {}
};

TEST_F(DemoLevel, FindsEveryFileAndElementItNames) {
    Build();
    const testkit::LogCapture& log = lua.log;
    EXPECT_FALSE(log.Mentions("Cannot locate"));
    EXPECT_FALSE(log.Mentions("[Level] missing"));
    EXPECT_FALSE(log.Mentions("Unknow name called"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_FALSE(log.Mentions("Cannot load ")) << "a sound or another file the level names";
    EXPECT_TRUE(log.Has("Loading script: lua/levels/demo.lua"));
    EXPECT_TRUE(log.Has("[Lua]: demo: loaded"));
    EXPECT_FALSE(log.Mentions("Boss is:[")) << "the demo has no boss";

    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_TRUE(level->background.IsLoaded());
    EXPECT_TRUE(level->fancyEffect.IsLoaded());
    ASSERT_NE(level->levelMusic, nullptr);
    ASSERT_NE(level->bossMusic, nullptr);
    EXPECT_TRUE(level->levelMusic->bufferData.loaded());
    EXPECT_TRUE(level->bossMusic->bufferData.loaded());
    EXPECT_EQ(level->saveLocation, 1);
    EXPECT_EQ(GameLevel::LastPallete, "pallet:1.txt");
}

// The hooks called as the level loop calls them, on the game's script API over the
// engine's, with a state current for the objects "begin" makes: the level stays aside.
TEST_F(DemoLevel, ItsHooksRunOnTheGameScriptApi) {
    Build();
    auto* current = new testkit::IdleState;
    Game::AddState(current, -1);
    sim.rig.Frame();
    ASSERT_EQ(Game::GetCurrentState(), current);
    char made[96];
    std::snprintf(made, sizeof made, "MakeState(%.0f, 0)", LuaManager::IdOf(current));
    ASSERT_TRUE(lua.Run(made)) << lua.lastError;
    ASSERT_TRUE(lua.Run("begin(123, 321, 'oiq')\nfor i = 1, 250 do update(1) end\nfinish()")) << lua.lastError;
    EXPECT_TRUE(lua.log.Has("[Lua]: demo: begins (123, 321, oiq)"));
    EXPECT_TRUE(lua.log.Has("[Lua]: demo: a marker waits at 112, 144")) << "its event block, registered by the script";
    EXPECT_TRUE(lua.log.Has("[Lua]: demo: the player is at 0, 0")) << "no body yet";
    EXPECT_TRUE(lua.log.Has("[Lua]: demo: 20 s into the walk")) << "ten frame-time units to a second";
    EXPECT_TRUE(lua.log.Has("[Lua]: demo: finished after 25.0 s"));
    EXPECT_FALSE(lua.log.Mentions("Lua error"));
}

// The map's grids as the level reads them: three layers, the water animated by the rule
// file, and one full column of camera blockers.
TEST_F(DemoLevel, HasItsLayersAnimatedWaterAndABlockerColumnInsideEachWall) {
    Build();
    GameMap& map = *level->map;
    EXPECT_EQ(map.layers, 3);
    ASSERT_FALSE(map.animatedCells.empty());
    for (const GenericPoint3<int>& cell : map.animatedCells) {
        const int tile = map.tiles.At(cell.z, cell.y, cell.x).tile;
        bool animated = false;
        for (const AnimationRule& rule : map.rules) animated = animated || rule.from == tile;
        EXPECT_TRUE(animated) << cell.x << "," << cell.y;
    }
    // Two full columns of blockers, one inside each wall.
    std::map<float, std::vector<float>> columns;
    for (const GenericPoint<float>& blocker : level->cameraBlockers) columns[blocker.x].push_back(blocker.y);
    std::vector<float> full;
    for (int y = 0; y < map.size.y; ++y) full.push_back(16.0f * static_cast<float>(y));
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->first, 4 * 16.0f);
    EXPECT_EQ(columns.rbegin()->first, 55 * 16.0f);
    for (auto& [x, rows] : columns) {
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, full) << "column at " << x;
    }
}

TEST_F(DemoLevel, ItsMapShowsEveryKindOfCell) {
    Build();
    ASSERT_TRUE(lua.Run(kWatchScriptCells)) << lua.lastError;
    level->map->CreateThings(level->bossType, false, false);

    const std::map<std::string, int> counts = recorder.Counts();
    for (const char* kind : {"CollisionBlock", "HealthItem", "PlataformBlock", "ConveyourBelt", "QuickTimeEventBlock",
                             "Player", "Caterpilar", "MeleeBot"})
        EXPECT_GT(counts.count(kind), 0u) << kind;
    EXPECT_EQ(counts.at("Player"), 1);
    EXPECT_EQ(static_cast<GameObject*>(GameLevel::PlayerInstance), recorder.Of("Player").at(0).object);

    std::vector<int> pickupKinds;
    for (const Spawned& s : recorder.Of("HealthItem")) pickupKinds.push_back(s.args.n0);
    EXPECT_EQ(pickupKinds, (std::vector<int>{0, 1, 2})) << "small heal, life, floppy, left to right";

    std::map<bool, int> passedFromAbove;
    for (const Spawned& s : recorder.Of("PlataformBlock")) ++passedFromAbove[s.args.n0 >= 5];
    EXPECT_GT(passedFromAbove[false], 0) << "platforms passed from below";
    EXPECT_GT(passedFromAbove[true], 0) << "platforms passed from above";

    const std::vector<Spawned> events = recorder.Of("QuickTimeEventBlock");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args.text, "save");
    const std::vector<Spawned> belts = recorder.Of("ConveyourBelt");
    ASSERT_EQ(belts.size(), 1u);
    EXPECT_TRUE(belts[0].args.flag) << "moving right";

    // The stair's blocks: one trimmed to the lower half of its cell, one reaching 8 above it.
    int lowered = 0, raised = 0;
    for (const Spawned& s : recorder.Of("CollisionBlock")) {
        const GenericRect<float>& box = s.object->box;
        if (box.y == s.args.y + 8 && box.h == 8) ++lowered;
        if (box.y == s.args.y - 8 && box.h == 24) ++raised;
    }
    EXPECT_EQ(lowered, 1);
    EXPECT_EQ(raised, 1);

    // The lamp's cell and the text no block knows, in walk order.
    EXPECT_EQ(lua.Eval("#scriptCells"), "2");
    EXPECT_EQ(lua.Eval("scriptCells[1]"), "688,144,lamp,3,0");
    EXPECT_EQ(lua.Eval("scriptCells[2]"), "784,144,endsign,0,0");
    EXPECT_FALSE(lua.log.Mentions("Lua error"));
    EXPECT_FALSE(lua.log.Mentions("Unknow mob-string"));
}

// Each class the map spawns into a pool of the instance list finds room for all its cells.
TEST_F(DemoLevel, ItsInstanceListHoldsEveryCell) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    std::unique_ptr<XmlNode> list(Xml::Parse("tolvanu:demo/instances.xml"));
    ASSERT_NE(list, nullptr);
    std::map<std::string, int> capacity;
    for (XmlNode* entry : list->children) capacity[entry->Info("name")] += std::stoi(entry->Info("count"));
    for (const auto& [className, count] : recorder.Counts()) {
        // The player and the pickups have the pools every level registers.
        if (className == levelcatalog::kPlayer || className == levelcatalog::kPickup) continue;
        EXPECT_GE(capacity[className], count) << className;
    }
}

// The colours of the whole screen the level draws, read back.
std::set<uint32_t> ScreenColours(GameLevel& level, testkit::ScreenTarget& screen) {
    screen.Clear();
    level.Render();
    std::set<uint32_t> colours;
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 160; ++x) colours.insert(screen.Pixel(x, y) | 0xFF000000u);
    return colours;
}

// One palette for the whole screen, the scenery and the objects alike, from the start
// to well past the marker, while the background scrolls; and the walk ends without an
// error line.
TEST(DemoLevelPlay, DrawsInTheFourBaseShadesWhileItScrollsAndEndsCleanly) {
    testkit::LevelSim sim("tolvanu:demo.xml");
    sim.Start();
    sim.Frames(2);
    GameLevel* level = sim.Level();
    ASSERT_NE(level, nullptr);
    const std::set<uint32_t> shades = {testkit::shades::Darkest, testkit::shades::Dark, testkit::shades::Light, testkit::shades::Lightest};
    std::set<uint32_t> seen;
    {
        testkit::ScreenTarget screen;
        ASSERT_NE(screen.renderer, nullptr);
        // 66 units of play: the walk ends by itself at 80.
        for (int step = 0; step < 9; ++step) {
            const std::set<uint32_t> now = ScreenColours(*level, screen);
            for (uint32_t c : now)
                EXPECT_TRUE(shades.count(c)) << std::hex << c << " on the screen after " << std::dec << step * 8
                                             << " frames of walking";
            seen.insert(now.begin(), now.end());
            sim.Frames(8, {ActionRight});
        }
    }
    EXPECT_EQ(seen, shades);
    EXPECT_TRUE(sim.log.Mentions("demo: the player reached the marker")) << "the walk went past it";
    EXPECT_TRUE(sim.RunUntil([&] { return sim.CurrentLevel() == nullptr; }, 1.0f, 200.0f)) << "the walk ends";
    sim.Frames(2);
    EXPECT_FALSE(sim.log.Mentions("deleted reference"));
    EXPECT_FALSE(sim.log.Mentions("Lua error"));
}

// The caterpillar crawls left into the belt's end and turns there. Its attack on the dog
// to its right ends in a pause that turns it back to the belt; its turn timer ran out
// while it stood, so the first crawl frame, blocked by the belt, turns it away at once
// instead of pushing against the belt for its turn time.
TEST(DemoLevelPlay, TheCaterpillarTurnsFromTheBeltAtOnceAfterItsPause) {
    testkit::LevelSim sim("tolvanu:demo.xml");
    sim.shielded = true;
    sim.Start();
    const std::vector<Caterpilar*> caterpillars = sim.Live<Caterpilar>();
    ASSERT_EQ(caterpillars.size(), 1u);
    Caterpilar* robot = caterpillars.front();
    // The melee robot next to it is taken out of the way.
    for (MeleeBot* melee : sim.Live<MeleeBot>()) melee->Kill();
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    constexpr float kFloorY = 160;
    constexpr float kBeltEnd = 608;
    const auto stand = [&](float x) {
        body->box.x = x;
        body->box.y = kFloorY - body->box.h;
        body->vy = 0;
    };
    const float dt = 0.5f;
    // Out of its reach while it crawls to the belt.
    stand(720);
    robot->attackCooldown = 1000;
    ASSERT_TRUE(sim.RunUntil([&] { return robot->facing == 0 && robot->box.x < kBeltEnd + 2; }, dt, 60))
        << "at " << robot->box.x << " facing " << robot->facing;
    stand(robot->box.x + 60);
    robot->attackCooldown = 0;
    ASSERT_TRUE(sim.RunUntil([&] { return robot->state == Caterpilar::StateAim; }, dt, 2));
    ASSERT_TRUE(sim.RunUntil([&] { return robot->state == Caterpilar::StateFire; }, dt, 8));
    EXPECT_EQ(sim.Live<Missile>().size(), 1u);
    ASSERT_TRUE(sim.RunUntil([&] { return robot->state == Caterpilar::StatePause; }, dt, 10));
    const float x = robot->box.x;
    EXPECT_LT(x, kBeltEnd + 2) << "still by the belt";
    ASSERT_TRUE(sim.RunUntil([&] { return robot->state == Caterpilar::StateCrawl; }, dt, 12));
    EXPECT_EQ(robot->facing, 0) << "turned from the belt in the pause's last frame";
    sim.Frames(2, {}, dt);
    EXPECT_NEAR(robot->box.x - x, 3.0f, 0.01f) << "crawling away from the belt";
}

}  // namespace
