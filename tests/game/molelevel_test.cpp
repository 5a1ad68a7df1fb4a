// The mole's level as the game ships it: built from the made archives and its script, it finds
// every file it names, the mole's pictures have the sizes its cells need, its map holds the arena
// the fight needs and keeps the robots out of it, each gun robot has a stone where the dog stands
// clear of its shots, a restart spawns its pickups again at the save point, and its bot plays it
// from the stage choice to the fanfare, after which the slot is saved with the level done.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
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

#include "game/bosses/boss.h"
#include "game/bosses/moleninja.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/dashbird.h"
#include "game/enemies/heavyranged.h"
#include "game/enemies/pyrobot.h"
#include "game/enemies/ranged.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillranged.h"
#include "game/enemies/succinator.h"
#include "game/enemies/turret.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "graphics/smarttileset.h"
#include "sound/sound.h"
#include "game/player/healthitem.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "resources/xml.h"
#include "support/draws.h"
#include "support/files.h"
#include "support/levelbot.h"
#include "support/levelsim.h"
#include "support/playthrough.h"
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
    EXPECT_EQ(bosses[0].args.x, 1664);
    EXPECT_EQ(bosses[0].args.y, 144);
    const auto walls = Walls();
    const int right = 104;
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

// Each gun robot of the burrow has a stone where the dog stands clear of its shots, which fly
// level at the robot's height: a walking robot comes along its own floor up to the stone, and
// the dog strikes one that stands from its stone with a slash on the ground.
TEST_F(MoleLevel, EachGunRobotHasAStoneClearOfItsShots) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    const auto walls = Walls();
    struct Gun {
        const char* name;
        const char* className;
        int column, row;
        // The stone the dog stands on.
        int stoneColumn, stoneRow;
        bool walks;
    };
    const Gun guns[] = {{"the robot in the tunnel", "Ranged", 14, 10, 7, 10, true},
                        {"the robot at the ledge's lip", "StillRanged", 26, 8, 25, 10, false},
                        {"the heavy gunner on the shelf", "HeavyRanged", 76, 7, 75, 7, false},
                        {"the robot before the dojo", "Ranged", 91, 10, 86, 10, true}};
    constexpr float kDogW = 8, kDogH = 16;
    for (const Gun& gun : guns) {
        SCOPED_TRACE(gun.name);
        const std::vector<Spawned> spawns = recorder.Of(gun.className);
        ASSERT_TRUE(std::any_of(spawns.begin(), spawns.end(), [&](const Spawned& s) {
            return s.args.x == 16 * gun.column && s.args.y == 16 * gun.row;
        }));
        ASSERT_TRUE(walls.count({gun.stoneColumn, gun.stoneRow})) << "the stone";
        EXPECT_FALSE(walls.count({gun.stoneColumn, gun.stoneRow - 1})) << "room for the dog on it";
        // The robot stands on the first solid cell below its own.
        int ground = gun.row + 1;
        while (ground < 14 && !walls.count({gun.column, ground})) ++ground;
        ASSERT_LT(ground, 14);
        const bool heavy = std::string(gun.className) == "HeavyRanged";
        const float robotH = heavy ? 22 : 20;
        const float robotY = 16.0f * ground - robotH;
        const float shotTop = heavy ? robotY + 12 : robotY + 6;
        const float shotBottom = shotTop + 5;
        const float dogBottom = 16.0f * gun.stoneRow;
        const float dogTop = dogBottom - kDogH;
        EXPECT_TRUE(dogBottom < shotTop || dogTop > shotBottom)
            << "the shots fly at " << shotTop << "-" << shotBottom << ", the dog stands at " << dogTop << "-" << dogBottom;
        if (gun.walks) {
            EXPECT_EQ(gun.stoneRow + 1, ground) << "on the robot's own floor";
            EXPECT_LT(gun.stoneColumn, gun.column) << "on the dog's way to it";
            for (int x = gun.stoneColumn + 1; x < gun.column; ++x)
                EXPECT_FALSE(walls.count({x, gun.stoneRow})) << "the robot walks up to the stone past " << x;
            continue;
        }
        // The stone is in reach of a double jump from the floor before it, and from its end
        // nearest the robot a slash on the ground meets the robot's box.
        int floor = gun.stoneRow;
        while (floor < 14 && !walls.count({gun.stoneColumn - 1, floor})) ++floor;
        EXPECT_LE(16 * (floor - gun.stoneRow), 64) << "a double jump up";
        const float dogX = 16.0f * gun.stoneColumn + 16 - kDogW;
        const GenericRect<float> slash{dogX + 6, dogTop - 3, 22, 19};
        const GenericRect<float> robot{16.0f * gun.column, robotY, heavy ? 32.0f : 12.0f, robotH};
        EXPECT_TRUE(slash.x <= robot.x + robot.w && robot.x <= slash.x + slash.w && slash.y <= robot.y + robot.h &&
                    robot.y <= slash.y + slash.h)
            << "the slash from the stone";
    }
}

}  // namespace

namespace {

// A death restarts the burrow at its save point, behind the dojo's gate post, with every
// pickup spawned again: those taken on the way there lie there again.
TEST(MoleLevelRestart, SpawnsEveryPickupAgainAtTheSavePoint) {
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
                            {"the small heal by the robot", 1440, 160, true}};
    const Place save{"the save point", 1504, 144, false};
    for (const Place& p : places) {
        if (!p.beforeSave) continue;
        HealthItem* item = pickupAt(p.x, p.y);
        ASSERT_NE(item, nullptr) << p.name;
        visit(p.x, p.y, [&] { return item->taken; });
    }
    EXPECT_EQ(GenericPlayer::Lives, 7) << "the life is taken";
    visit(save.x, save.y, [&] { return SaveState::g_saveState.position.x == 1504; });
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
    EXPECT_EQ(sim.Body()->box.x, 1504) << "at the save point";
    for (const Place& p : places) {
        HealthItem* item = pickupAt(p.x, p.y);
        EXPECT_TRUE(item != nullptr && !item->IsDead()) << p.name << " lies there again";
    }
}

// The dog that waits on a stone lets the walking robot come: its shots fly under the dog.
class MoleLevelStone : public testing::TestWithParam<int> {};

TEST_P(MoleLevelStone, TheWalkingRobotsShotsFlyUnderTheDogOnItsStone) {
    testkit::LevelSim sim{kLevelFile};
    sim.Start();
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    body->box.x = GetParam() * 16 + 4;
    body->box.y = 160 - body->box.h;
    body->vy = 0;
    const int hp = body->hp;
    std::set<const GameObject*> shots;
    bool under = false;
    for (int frame = 0; frame < 400 && sim.Body() != nullptr; ++frame) {
        sim.Frame({}, 0.5f);
        const Player* dog = sim.Body();
        if (dog == nullptr) break;
        for (Shuriken* shot : sim.Live<Shuriken>()) {
            if (shot->shooter == nullptr || shot->shooter->typeId != Types::Get<Ranged>()) continue;
            shots.insert(shot);
            if (shot->box.x < dog->box.x + dog->box.w && shot->box.x + shot->box.w > dog->box.x) under = true;
        }
    }
    ASSERT_NE(sim.Body(), nullptr);
    EXPECT_GE(shots.size(), 2u) << "the robot came and shot";
    EXPECT_TRUE(under) << "a shot passed the dog";
    EXPECT_EQ(sim.Body()->hp, hp);
    EXPECT_NEAR(sim.Body()->box.y + sim.Body()->box.h, 160, 0.5f) << "still on the stone";
}

// The stones' columns: in the tunnel, and before the dojo.
INSTANTIATE_TEST_SUITE_P(Stones, MoleLevelStone, testing::Values(7, 86));

// The script's event block on the gunner's shelf: a dog that climbs up is told of it once,
// and the block is gone after.
TEST(MoleLevelShelf, TheScriptsBlockSpeaksOnceWhenTheDogClimbsOntoTheShelf) {
    testkit::LevelSim sim{kLevelFile};
    sim.Start();
    const auto shelfBlocks = [&] {
        int live = 0;
        for (GameObject* object : sim.Pools().ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<QuickTimeEventBlock>() &&
                static_cast<QuickTimeEventBlock*>(object)->name == "lua")
                ++live;
        return live;
    };
    EXPECT_EQ(shelfBlocks(), 1);
    sim.Frames(20);
    EXPECT_FALSE(sim.log.Mentions("up on the gunner's shelf")) << "not before the dog is there";
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    // On the stone at the shelf's left end.
    body->box.x = 1204;
    body->box.y = 112 - body->box.h;
    body->vy = 0;
    for (int frame = 0; frame < 30; ++frame) {
        if (sim.Body() != nullptr) sim.Body()->invulnTimer = 100;
        sim.Frame();
    }
    EXPECT_EQ(sim.log.CountMentions("burrow: up on the gunner's shelf"), 1);
    EXPECT_EQ(shelfBlocks(), 0);
}

// The robot that walks before the dojo turns at the gate post: while the dog fights in the
// arena, nothing but the mole comes in.
TEST(MoleLevelArena, TheRobotsStayOutsideWhileTheDogIsIn) {
    testkit::LevelSim sim{kLevelFile};
    sim.Start();
    ASSERT_FALSE(sim.Live<Ranged>().empty());
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    // From beside the save point past the robot into the arena, where the mole's drop holds the dog.
    body->box.x = 1396;
    body->box.y = 160;
    float furthest = 0;
    for (int frame = 0; frame < 700; ++frame) {
        const bool walking = sim.Body() != nullptr && sim.Body()->box.x < 1568;
        sim.Frame(walking ? std::set<OVKeyBinds>{ActionRight, ActionJump} : std::set<OVKeyBinds>{}, 0.5f);
        if (sim.Body() == nullptr) break;
        sim.Body()->invulnTimer = 100;
        for (Ranged* robot : sim.Live<Ranged>()) furthest = std::max(furthest, robot->box.x + robot->box.w);
    }
    EXPECT_LE(furthest, 1488) << "a robot went past the gate post";
}

// The burrow as a player meets it: chosen at the stage choice of a slot whose opening
// level is done, and played by its bot through the walk and the mole's fight to the
// fanfare, the slot keeping the level as done.
class MoleLevelRun : public testkit::Playthrough, public testing::WithParamInterface<unsigned> {
protected:
    static constexpr size_t kProgress = 6 + 2 + 16 * 4 + 2;
    static constexpr int kLocation = 4;
    static constexpr float kArenaLeft = 1536;

    // The burrow, the fourth stage, started and past its intro.
    GameLevel* StartBurrow() {
        if (!SaveSlot(1, {0})) return nullptr;
        LuaGameState* menu = ChooseSlot(1);
        if (menu == nullptr || FramesUntilChoice(menu) == nullptr) return nullptr;
        for (int i = 0; i < 3; ++i) Frame({SDLK_DOWN});
        Frame({SDLK_z});
        return PlayLevel();
    }
};

// The moments worth a picture, each taken once at its first frame.
struct Moments {
    bool start = false, entrance = false, boomerang = false, dive = false, impact = false, spin = false,
         fanfare = false;
    int afterFanfare = 0;
    void See(GameLevel& level, int frame) {
        auto* mole = dynamic_cast<MoleNinja*>(Boss::instance);
        const int s = mole != nullptr ? mole->actionState : -1;
        Take(start, frame == 20, "burrow-1-start");
        // The camera comes to the arena as the bar fills.
        Take(entrance, s == MoleNinja::MoleFillingHealth && mole->hp >= 6, "burrow-2-entrance");
        Take(boomerang, s == MoleNinja::BoomerangThrow && BladeOut(level, *mole), "burrow-3-boomerang");
        Take(dive, s == MoleNinja::DiveHover, "burrow-4-dive");
        Take(impact, s == MoleNinja::DiveImpact && mole->animRow == 5, "burrow-5-dive-impact");
        Take(spin, s == MoleNinja::SpinDash, "burrow-6-spin");
        if (Boss::instance == nullptr && level.endTimer < 20 && ++afterFanfare == 12)
            Take(fanfare, true, "burrow-7-fanfare");
    }
    // A blade in flight well away from its thrower.
    static bool BladeOut(GameLevel& level, const MoleNinja& mole) {
        for (GameObject* object : level.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->Is(Types::Get<Shuriken>()) &&
                std::abs(object->box.x - mole.box.x) > 48)
                return true;
        return false;
    }
    static void Take(bool& taken, bool now, const char* name) {
        if (taken || !now) return;
        taken = true;
        testkit::Shot(name);
    }
};

// Two draws of the mole's attacks: in the second the dog falls once and plays on from the
// save point.
INSTANTIATE_TEST_SUITE_P(Draws, MoleLevelRun, testing::Values(11u, 8u));

TEST_P(MoleLevelRun, PlaysFromItsStartToTheFanfareAndSavesTheSlot) {
    testkit::SeededDraws draws(GetParam());
    GameLevel* level = StartBurrow();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->levelFile, kLevelFile) << "the fourth stage";
    auto bot = testkit::MakeBurrowBot();
    ASSERT_NE(bot, nullptr);
    Moments moments;
    testkit::CastShots cast;
    if (GetParam() == 11u) {
        auto maw = [](int facing, bool spits) {
            return [=](const GameObject& o) {
                const auto& s = static_cast<const Succinator&>(o);
                return s.facing == facing && s.spits == spits;
            };
        };
        cast.Add("burrow-cast-cospe-right", Types::Get<Succinator>(), maw(0, true));
        cast.Add("burrow-cast-pyro", Types::Get<PyroBot>());
        cast.Add("burrow-cast-movingsmall", Types::Get<MovingBlock>());
        cast.Add("burrow-cast-dashbird", Types::Get<DashBird>());
        cast.Add("burrow-cast-engole-right", Types::Get<Succinator>(), maw(0, false));
        cast.Add("burrow-cast-caterpilar", Types::Get<Caterpilar>());
        cast.Add("burrow-cast-turret-right", Types::Get<Turret>(),
                 [](const GameObject& o) { return static_cast<const Turret&>(o).facing == 0; });
        cast.Add("burrow-cast-copter", Types::Get<CopterBot>());
        cast.Add("burrow-cast-heavywall", Types::Get<HeavyRanged>());
        cast.Add("burrow-cast-floppy", Types::Get<HealthItem>(),
                 [](const GameObject& o) { return static_cast<const HealthItem&>(o).floppy; });
        cast.Add("burrow-cast-cospe-left", Types::Get<Succinator>(), maw(1, true));
    }
    bool woke = false;
    bool robotInArena = false;
    const bool trace = std::getenv("TOLVANU_BOT_TRACE") != nullptr;
    const Run run = PlayWithBot(*bot, 30000, [&](GameLevel& now) {
        moments.See(now, bot->frame);
        cast.See(now);
        if (const GenericPlayer* body = GameLevel::PlayerInstance; trace && body != nullptr && bot->frame % 10 == 0)
            std::fprintf(stderr, "frame %d at %.0f, %.0f hp %d\n", bot->frame, body->box.x, body->box.y, body->hp);
        auto* mole = dynamic_cast<MoleNinja*>(Boss::instance);
        if (mole == nullptr || mole->status == Boss::StatusWaiting) return;
        woke = true;
        for (GameObject* object : now.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->Is(Types::Get<Ranged>()) &&
                object->box.x + object->box.w > kArenaLeft)
                robotInArena = true;
    });
    EXPECT_TRUE(woke);
    EXPECT_FALSE(robotInArena) << "the arena holds the mole alone";
    ASSERT_TRUE(run.completed) << "after " << run.frames << " frames and " << run.restarts << " restarts";
    EXPECT_EQ(run.fanfares, 1);
    EXPECT_LE(run.restarts, 5) << "beatable with a new slot's lives";
    EXPECT_TRUE(log.Mentions("burrow: finished after"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    const std::string slot = testkit::ReadWholeFile(folder.File("saves/1.sv"));
    ASSERT_EQ(slot.size(), 84u);
    EXPECT_EQ(slot[kProgress + 0], 1);
    EXPECT_EQ(slot[kProgress + kLocation], 1) << "the burrow's save location";
    for (int other : {1, 2, 3}) EXPECT_EQ(slot[kProgress + other], 0) << other;
}

}  // namespace
