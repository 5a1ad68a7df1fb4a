// The water level as the game ships it: built from the made archives and its script, it
// finds every file it names, the deer's pictures have the sizes its cells need, and its map
// holds the grotto the deer's fight needs: floor, walls, a way in from above within the
// deer's reach, and decoy anchors clear of blocks; and the level played from the stage
// choice to the fanfare.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/bosses/deerarena.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrdummy.h"
#include "game/bosses/durrwave.h"
#include "game/bosses/sheetanimation.h"
#include "game/bosses/thunderdurr.h"
#include "game/enemies/dashbird.h"
#include "game/enemies/monster.h"
#include "game/enemies/ranged.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillranged.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/player/genericplayer.h"
#include "game/player/healthitem.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "graphics/smarttileset.h"
#include "sound/sound.h"
#include "objects/collision.h"
#include "resources/xml.h"
#include "support/draws.h"
#include "support/files.h"
#include "support/levelbot.h"
#include "support/levelsim.h"
#include "support/playthrough.h"
#include "support/screentarget.h"
#include "support/shippedlevel.h"

namespace {

constexpr char kLevelFile[] = "tolvanu:3.xml";

using testkit::Spawned;

std::string SheetSize(const GameLevel& level, const std::string& name) {
    const auto found = level.assetManager.textures.find(name);
    if (found == level.assetManager.textures.end() || !found->second.loaded()) return "missing";
    int w = 0;
    int h = 0;
    SDL_QueryTexture(found->second.get(), nullptr, nullptr, &w, &h);
    return std::to_string(w) + " x " + std::to_string(h);
}

class DeerLevel : public testkit::ShippedLevelTest {
protected:
    DeerLevel() : ShippedLevelTest(kLevelFile) {}

    std::vector<GenericRect<float>> Walls() const {
        std::vector<GenericRect<float>> walls;
        for (const Spawned& s : recorder.Of("CollisionBlock")) walls.push_back({s.args.x, s.args.y, 16, 16});
        return walls;
    }
    bool Solid(GenericRect<float> box) const {
        for (const GenericRect<float>& wall : Walls())
            if (Collision::Overlaps(wall, box)) return true;
        return false;
    }
};

TEST_F(DeerLevel, FindsEveryFileAndElementItNames) {
    Build();
    const testkit::LogCapture& log = lua.log;
    EXPECT_FALSE(log.Mentions("Cannot locate"));
    EXPECT_FALSE(log.Mentions("[Level] missing"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_FALSE(log.Mentions("Cannot load "));
    EXPECT_FALSE(log.Mentions("is not built yet"));
    EXPECT_TRUE(log.Has("Loading script: lua/levels/aqua.lua"));
    EXPECT_TRUE(log.Has("[Lua]: aqua: loaded"));
    EXPECT_TRUE(log.Has("Boss is:[thundeer]"));
    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_TRUE(level->background.IsLoaded());
    EXPECT_TRUE(level->fancyEffect.IsLoaded());
    ASSERT_NE(level->levelMusic, nullptr);
    EXPECT_TRUE(level->levelMusic->bufferData.loaded());
    EXPECT_EQ(level->saveLocation, 2);
    EXPECT_EQ(GameLevel::LastPallete, "pallet:3.txt");
    for (const char* sound : {"tolvanu:teleport in.wav", "tolvanu:teleport out.wav", "tolvanu:bullet.wav",
                              "tolvanu:bullet blast2.wav", "tolvanu:explosovisky.wav", "tolvanu:yay4.wav"})
        EXPECT_TRUE(level->assetManager.makeSound(false, sound).loaded()) << sound;
}

TEST_F(DeerLevel, MakesTheDeersImagesInTheSizesOfTheirCells) {
    Build();
    const std::pair<const char*, const char*> sizes[] = {
        {"tolvanu:aqua/thundeer.png", "384 x 720"},       // 12 frames of 32 x 48 in 15 rows
        {"tolvanu:aqua/fx thundeer 1.png", "16 x 256"},   // a 16 x 16 bolt for each of 16 angles
        {"tolvanu:aqua/fx thundeer 2.png", "64 x 96"},    // 4 frames of 16 x 48 in 2 rows
        {"tolvanu:aqua/fx thundeer 3.png", "288 x 288"},  // 9 frames of 32 x 48 in 6 rows
        {"tolvanu:fx dead mobs big.png", "96 x 320"},
    };
    for (const auto& [name, size] : sizes) EXPECT_EQ(SheetSize(*level, name), size) << name;
}

// The grotto as the fight reads it, from the boss cell: floor under the whole arena within
// 8 below the waves' floor point, walls at both ends, the decoy anchors and the deer's
// path clear of blocks, and a hole above that drops the dog within 96 of the waiting deer.
TEST_F(DeerLevel, ItsGrottoHasTheShapeOfTheFight) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    const std::vector<Spawned> bosses = recorder.Of("ThunderDurr");
    ASSERT_EQ(bosses.size(), 1u);
    const float hx = bosses[0].args.x - 16;
    const float hy = bosses[0].args.y + 48;
    for (float x = hx - 127; x <= hx + 15; x += 4) {
        EXPECT_TRUE(Solid({x, hy + 28, 1, 8})) << "floor at " << x;
        EXPECT_FALSE(Solid({x, hy - 48, 1, 76})) << "solid in the arena at " << x;
    }
    EXPECT_TRUE(Solid({hx - 130, hy, 1, 20})) << "left wall";
    EXPECT_TRUE(Solid({hx + 34, hy, 1, 20})) << "right wall";
    for (const GenericRect<float>& anchor : {GenericRect<float>{hx, hy - 10, 15, 28}, {hx - 112, hy - 10, 15, 28},
                                             {hx - 56, hy - 48, 15, 28}})
        EXPECT_FALSE(Solid(anchor)) << anchor.x << ", " << anchor.y;
    // A dog falling straight down somewhere in the hole passes above the deer's line within 96.
    int wakes = 0;
    for (float x = hx - 128; x <= hx; x += 2) {
        if (Solid({x, hy - 112, 8, 40})) continue;  // not under the hole
        for (float y = hy - 112; y < hy + 16; y += 2)
            if (std::hypot(x - hx, y - hy) <= 96) ++wakes;
    }
    EXPECT_GT(wakes, 0);
}

TEST_F(DeerLevel, ItsInstanceListHoldsEveryCell) {
    Build();
    level->map->CreateThings(level->bossType, false, false);
    std::unique_ptr<XmlNode> list(Xml::Parse("tolvanu:aqua/instances.xml"));
    ASSERT_NE(list, nullptr);
    std::map<std::string, int> capacity;
    for (XmlNode* entry : list->children) capacity[entry->Info("name")] += std::stoi(entry->Info("count"));
    for (const auto& [className, count] : recorder.Counts()) {
        if (className == "Player" || className == "HealthItem" || className == "ThunderDurr") continue;
        EXPECT_GE(capacity[className], count) << className;
    }
}

// Before each gun robot of the causeway a brick step stands, a tile short of the robot: the
// robot's shots fly under a dog waiting at the step's end, which stays there unhurt, and a
// walking robot at the step's foot stays on the causeway below it.
TEST(DeerLevelSteps, TheShotsOfEachGunRobotFlyUnderTheDogOnTheStepBeforeIt) {
    struct Case {
        const char* robot;
        float stepLeft, stepRight, stepTop;
        bool walks;
    };
    const Case cases[] = {
        {"the first walking robot", 128, 176, 48, true},
        {"the robot that stands", 416, 480, 64, false},
        {"the second walking robot", 704, 752, 48, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.robot);
        testkit::LevelSim sim{kLevelFile};
        sim.Start();
        Player* dog = sim.Body();
        ASSERT_NE(dog, nullptr);
        // Solid from the causeway up to the step's top, with room before it and at its foot.
        auto solid = [&](GenericRect<float> box) {
            return Collision::CheckCollision(box, nullptr, sim.Pools(), GameLevel::CollisionPool, true);
        };
        EXPECT_TRUE(solid({c.stepLeft + 1, c.stepTop, c.stepRight - c.stepLeft - 2, 1}));
        EXPECT_FALSE(solid({c.stepLeft + 1, c.stepTop - 20, c.stepRight - c.stepLeft - 2, 19})) << "room on it";
        EXPECT_FALSE(solid({c.stepLeft - 15, 48, 14, 31})) << "room before the step";
        EXPECT_FALSE(solid({c.stepRight + 1, 48, 14, 31})) << "the foot after it";
        // The dash bird flies at the height of a dog on a step; it has a slash of its own.
        for (DashBird* bird : sim.Live<DashBird>()) bird->Kill();
        // The robot past the step, nearest to it.
        Monster* robot = nullptr;
        std::vector<Monster*> robots;
        for (Ranged* r : sim.Live<Ranged>()) robots.push_back(r);
        for (StillRanged* r : sim.Live<StillRanged>()) robots.push_back(r);
        for (Monster* r : robots)
            if (r->box.x >= c.stepRight && (robot == nullptr || r->box.x < robot->box.x)) robot = r;
        ASSERT_NE(robot, nullptr);
        ASSERT_EQ(robot->Is(Types::Get<Ranged>()), c.walks);
        ASSERT_LT(robot->box.x - c.stepRight, 32) << "a tile short of the robot";
        // The dog at the step's end, the robot ready to shoot, a walking one at the step's foot facing it.
        const float end = c.stepRight - dog->box.w - 2;
        auto ready = [&] {
            dog->box.x = end;
            dog->box.y = c.stepTop - dog->box.h;
            dog->facing = dog->wantFacing = 0;
            robot->attackCooldown = 0;
            if (!c.walks) return;
            robot->box.x = c.stepRight + 1;
            robot->facing = 1;
        };
        ready();
        const int hp = dog->hp;
        bool passedUnder = false;
        for (int i = 0; i < 80 && !passedUnder; ++i) {
            sim.Frame({}, 0.5f);
            for (Shuriken* shot : sim.Live<Shuriken>())
                if (shot->box.x <= dog->box.x + dog->box.w && dog->box.x <= shot->box.x + shot->box.w)
                    passedUnder = true;
        }
        EXPECT_TRUE(passedUnder) << "a shot at the dog on the step";
        sim.Frames(4, {}, 0.5f);
        EXPECT_EQ(dog->hp, hp) << "the shots fly under the step's top";
        EXPECT_NEAR(dog->box.y + dog->box.h, c.stepTop, 0.1) << "still on the step";
        EXPECT_NEAR(dog->box.x, end, 0.1);
        EXPECT_NEAR(robot->box.y + robot->box.h, 80, 0.5) << "the robot is still on the causeway";
    }
}

// The storm palette's shades as the screen reads them back, darkest first: (53, 18, 88),
// (134, 53, 215), (191, 149, 234), (228, 210, 246).
constexpr uint32_t kDarkest = 0xFF581235;
constexpr uint32_t kDark = 0xFFD73586;
constexpr uint32_t kLight = 0xFFEA95BF;
constexpr uint32_t kLightest = 0xFFF6D2E4;

// The shipped lake drawn to a screen target with the dog somewhere on it.
class DeerLevelLook : public ::testing::Test {
protected:
    void SetUp() override {
        sim.Start();
        ASSERT_NE(sim.Level(), nullptr);
        ASSERT_NE(sim.Body(), nullptr);
        screen = std::make_unique<testkit::ScreenTarget>();
        ASSERT_NE(screen->renderer, nullptr);
    }
    // The dog put at x on the causeway, a few frames for the view to follow it, then drawn.
    void DrawWithDogAt(float x) {
        sim.Body()->box.x = x;
        sim.Frames(2);
        sim.Frame();
        Draw();
    }
    void Draw() {
        screen->Clear();
        sim.Level()->Render();
    }
    uint32_t WorldPixel(int x, int y) { return screen->Pixel(x - Camera::pos.x, y - Camera::pos.y) | 0xFF000000u; }
    // The share of a shade in a band of world pixels.
    double Share(uint32_t shade, int left, int right, int top, int bottom) {
        int found = 0;
        int all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                found += WorldPixel(x, y) == shade;
                ++all;
            }
        return static_cast<double>(found) / all;
    }

    testkit::LevelSim sim{kLevelFile};
    // Made once the level has started the renderer.
    std::unique_ptr<testkit::ScreenTarget> screen;
};

// The pit in the causeway reads as deep: below its surface the water between the cut ends
// falls off to the darkest shade, where the lake seen under the causeway beside it stays light.
TEST_F(DeerLevelLook, ThePitsWaterIsDarkBelowItsSurface) {
    DrawWithDogAt(240);
    ASSERT_EQ(Camera::pos.y, 0) << "the view shows the causeway and the lake under it";
    ASSERT_LE(Camera::pos.x, 272);
    ASSERT_GE(Camera::pos.x + 160, 304);
    EXPECT_GT(Share(kDarkest, 274, 302, 124, 140), 0.9) << "the pit's depths";
    EXPECT_LT(Share(kDarkest, Camera::pos.x + 4, 250, 124, 140), 0.1) << "the lake beside it";
    // Its surface shows as a light crest of foam a little below the causeway's top.
    EXPECT_GT(Share(kLightest, 274, 302, 99, 101), 0.5) << "the pit's surface";
}

// The way down (columns 56 and 57, the causeway's row at y 80) reads as an opening: the
// cells of the drop are dark to the grotto below, with none of the sky's pale hills behind
// them, while the causeway the dog walks up on stays light.
TEST_F(DeerLevelLook, TheWayDownIsADarkMouthInTheCauseway) {
    DrawWithDogAt(850);
    ASSERT_EQ(Camera::pos.y, 0) << "the view shows the causeway from above";
    ASSERT_LE(Camera::pos.x, 896);
    ASSERT_GE(Camera::pos.x + 160, 928);
    EXPECT_GT(Share(kDarkest, 900, 928, 80, 100), 0.9) << "the mouth and the top of the shaft";
    EXPECT_EQ(Share(kLightest, 900, 928, 80, 96), 0) << "sky in the hole";
    EXPECT_LT(Share(kDarkest, 866, 896, 84, 96), 0.1) << "the causeway before it";
}

// The deer's teleport announces where it comes and goes with a bolt and the dust of its
// body, before and after the body itself shows. Drawn on the grotto's wall (the palette's two
// darkest shades) at the places the fight puts it, in the frames where only they show: the
// bolt's band of the cell shows at least 40 of the bolt's 45 rows in the palette's two lightest
// shades, and nothing the frame draws on the wall takes the wall's own shade.
TEST_F(DeerLevelLook, TheDeersTeleportShowsLightOnTheGrottosWall) {
    ThunderDurr* deer = deertest::Deer(sim);
    ASSERT_NE(deer, nullptr);
    struct Case {
        const char* what;
        bool decoy;
        int row;
        int firstFrame, lastFrame;
        float x, y;  // the box, relative to the home point
        int facingOrAnchor;
    };
    const Case cases[] = {
        {"arriving on the left", false, 5, 0, 4, -128, -32, 0},
        {"arriving on the right", false, 5, 0, 4, 0, -32, 1},
        {"arriving at the high anchor", false, 6, 0, 4, -56, -48, 0},
        {"leaving", false, 4, 6, 11, -128, -32, 0},
        {"leaving, looking left", false, 4, 6, 11, 0, -32, 1},
        {"a decoy showing up at anchor 0", true, 0, 0, 4, 0, -10, 0},
        {"a decoy showing up at anchor 1", true, 0, 0, 4, -112, -10, 1},
        {"a decoy showing up at the high anchor", true, 1, 0, 4, -56, -48, 2},
        {"a decoy vanishing at anchor 0", true, 4, 3, 7, 0, -10, 0},
        {"a decoy vanishing at the high anchor", true, 5, 3, 7, -56, -48, 2},
    };
    deertest::DogInGrotto(sim, deertest::kHomeX - 120);
    sim.Frames(2);
    for (const Case& c : cases)
        for (int frame = c.firstFrame; frame <= c.lastFrame; ++frame) {
            SCOPED_TRACE(testing::Message() << c.what << ", frame " << frame);
            const float x = deertest::kHomeX + c.x;
            const float y = deertest::kHomeY + c.y;
            // The whole cell in view, over the grotto's wall.
            Camera::pos.x = static_cast<int>(x) - 8 - 64;
            Camera::pos.y = 88;
            deer->teleportDelay = 1;  // not drawn: what lies behind
            Draw();
            const std::vector<uint32_t> behind = screen->Pixels();
            DurrDummy decoy(static_cast<int>(x), static_cast<int>(y), c.facingOrAnchor, deer);
            SheetAnimation* anim = &deer->anim;
            bool mirrored = false;
            int cellTop = 0;
            if (c.decoy) {
                decoy.appearDelay = 0;
                anim = &decoy.anim;
                mirrored = decoy.anchorCode == 1;
                cellTop = static_cast<int>(y) - 14;
            } else {
                deer->teleportDelay = 0;
                deer->hitTimer = 0;
                deer->box.x = x;
                deer->box.y = y;
                deer->facing = c.facingOrAnchor;
                mirrored = deer->facing == 1;
                cellTop = static_cast<int>(y) - 16;
            }
            anim->row = c.row;
            anim->frame = frame;
            Draw();
            if (c.decoy) decoy.Render();
            const int cellLeft = static_cast<int>(x) - 8;
            int boltShown = 0;
            int lost = 0;
            for (int cy = 0; cy < 48; ++cy)
                for (int cx = 0; cx < 32; ++cx) {
                    const int sx = cellLeft + cx - Camera::pos.x;
                    const int sy = cellTop + cy - Camera::pos.y;
                    ASSERT_TRUE(sx >= 0 && sx < 160 && sy >= 0 && sy < 144);
                    const uint32_t back = behind[sy * 160 + sx] | 0xFF000000u;
                    const uint32_t drawn = screen->Pixel(sx, sy) | 0xFF000000u;
                    if (drawn == back || (back != kDark && back != kDarkest)) continue;
                    const int sheetColumn = mirrored ? 31 - cx : cx;
                    const bool light = drawn == kLight || drawn == kLightest;
                    if (sheetColumn >= 14 && sheetColumn <= 18) {
                        boltShown += light;
                        lost += !light;
                    } else {
                        lost += drawn == kDark;
                    }
                }
            EXPECT_GE(boltShown, 40);
            EXPECT_EQ(lost, 0) << "pixels drawn in the wall's shades";
        }
}

// The lake from the stage choice as a player meets it: the bot walks the causeway, finding
// each walking robot at its step's foot as it climbs the step, drops into the grotto, where
// no robot stands beside the deer, meets every attack of the deer and beats it, with the
// lives a slot starts with; the fanfare plays once and the slot keeps the lake as done.
class DeerLevelRun : public testkit::Playthrough {
protected:
    // Slot 1 with the opening level done, the lake chosen (second), past its intro.
    GameLevel* StartLake() {
        if (!SaveSlot(1, {0})) return nullptr;
        LuaGameState* menu = ChooseSlot(1);
        if (menu == nullptr || FramesUntilChoice(menu) == nullptr) return nullptr;
        Frame({SDLK_DOWN});
        Frame({SDLK_z});
        GameLevel* level = PlayLevel();
        return level != nullptr && level->levelFile == kLevelFile ? level : nullptr;
    }
    char Progress(int location) {
        const std::string slot = testkit::ReadWholeFile(folder.File("saves/1.sv"));
        const size_t progress = 6 + 2 + 16 * 4 + 2;
        return slot.size() == 84u ? slot[progress + location] : -1;
    }
};

TEST_F(DeerLevelRun, TheBotPlaysTheLakeFromTheStageChoiceThroughTheGrottoToTheFanfare) {
    ASSERT_NE(StartLake(), nullptr);
    testkit::Shot("1-start");

    // Draws of a seed whose fight holds every attack, the stun and the finisher.
    testkit::SeededDraws draws(5);
    auto bot = testkit::MakeLevelBot(kLevelFile);
    ASSERT_NE(bot, nullptr);
    bool bird = false, pastSave = false, wayDown = false, inGrotto = false, woke = false, arrival = false,
         sweep = false, waves = false, decoys = false, stunned = false, ring = false, finisher = false;
    int sinceBurst = -1;
    int sinceFanfare = -1;
    // Each walking robot's step and the post that pens it: where the robot is when the dog
    // first stands on the step, and whether a robot stands in the grotto as the deer's bar fills.
    struct Pen {
        const char* robot;
        float stepLeft, stepRight, postLeft;
        bool reached = false;
        float robotLeft = -1, robotRight = -1;
    };
    Pen pens[] = {{"the first walking robot", 128, 176, 224}, {"the second walking robot", 704, 752, 800}};
    bool filling = false;
    int robotsInGrotto = -1;
    // Where the view's corner went during the fight: inside the grotto's walls.
    int viewLeft = INT_MAX, viewRight = INT_MIN, viewTop = INT_MAX, viewBottom = INT_MIN;
    const Run run = PlayWithBot(*bot, 60000, [&](GameLevel& playing) {
        GenericPlayer* body = GameLevel::PlayerInstance;
        // The dash bird on its way over the causeway, near the dog.
        if (!bird && body != nullptr)
            for (GameObject* object : playing.GetStatePoolManager()->ScanList(-1))
                if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<DashBird>() &&
                    std::abs(object->box.x - body->box.x) < 48) {
                    bird = true;
                    testkit::Shot("1-dash-bird");
                }
        // The life and the small heal after the save point, on the way.
        if (!pastSave && body != nullptr && body->box.x > 600 && body->box.y < 80) {
            pastSave = true;
            testkit::Shot("1-after-the-save-point");
        }
        // The way down in view from the causeway, a few steps before the dog drops in.
        if (!wayDown && body != nullptr && body->box.x > 872 && body->box.y < 80) {
            wayDown = true;
            testkit::Shot("2-way-down");
        }
        if (!inGrotto && body != nullptr && body->box.y > 120) {
            inGrotto = true;
            testkit::Shot("2-grotto");
        }
        if (testkit::Fanfares() > 0 && ++sinceFanfare == 10) testkit::Shot("9-fanfare");
        std::vector<Ranged*> walkers;
        for (GameObject* object : playing.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<Ranged>())
                walkers.push_back(static_cast<Ranged*>(object));
        auto* dog = dynamic_cast<Player*>(body);
        for (Pen& pen : pens) {
            if (pen.reached || dog == nullptr || !dog->onGround || std::abs(dog->box.y + dog->box.h - 48) > 0.6f ||
                dog->box.x + dog->box.w <= pen.stepLeft || dog->box.x >= pen.stepRight)
                continue;
            pen.reached = true;
            for (Ranged* robot : walkers)
                if (robot->box.x >= pen.stepLeft - 160 && robot->box.x < pen.stepRight + 160) {
                    pen.robotLeft = robot->box.x;
                    pen.robotRight = robot->box.x + robot->box.w;
                }
            testkit::Shot(pen.stepLeft < 400 ? "1-first-walking-robot" : "1-second-walking-robot");
        }
        auto* deer = dynamic_cast<ThunderDurr*>(Boss::instance);
        if (deer == nullptr) return;
        if (!filling && deer->actionState == ThunderDurr::FillingHealth) {
            filling = true;
            robotsInGrotto = 0;
            for (Ranged* robot : walkers) robotsInGrotto += robot->box.y > 96 || robot->box.x >= 816;
        }
        if (deer->status == Boss::StatusFight) {
            viewLeft = std::min(viewLeft, Camera::pos.x);
            viewRight = std::max(viewRight, Camera::pos.x);
            viewTop = std::min(viewTop, Camera::pos.y);
            viewBottom = std::max(viewBottom, Camera::pos.y);
        }
        if (!woke && deer->actionState == ThunderDurr::FillingHealth && deer->hp >= 12) {
            woke = true;
            testkit::Shot("3-entrance");
        }
        const bool attacking = deer->actionState == ThunderDurr::Attacking;
        // The deer's arrival for its fan announced, before its body has gathered.
        if (!arrival && attacking && deer->attackKind == ThunderDurr::Sweep && deer->anim.row == 5 &&
            deer->anim.frame == 2) {
            arrival = true;
            testkit::Shot("4-sweep-arrival");
        }
        // The fan while the deer fires it, drawn (not just hit).
        if (!sweep && attacking && deer->attackKind == ThunderDurr::Sweep && deer->anim.row == 3 &&
            deer->hitTimer <= 0 && testkit::AnyLive<DurrBullet>(playing)) {
            sweep = true;
            testkit::Shot("4-sweep");
        }
        if (!waves && testkit::AnyLive<DurrWave>(playing) && deer->anim.row == 12) {
            waves = true;
            testkit::Shot("5-slam-waves");
        }
        // The figures wait at their anchors, all of them drawn.
        if (!decoys && attacking && deer->attackKind == ThunderDurr::Decoys && deer->anim.frameCount == 1 &&
            (deer->anim.row == 0 || deer->anim.row == 1) && testkit::AnyLive<DurrDummy>(playing)) {
            decoys = true;
            testkit::Shot("6-decoys");
        }
        if (!stunned && deer->comboable) {
            stunned = true;
            testkit::Shot("7-stunned");
        }
        if (!ring && (deer->anim.row == 7 || deer->anim.row == 8) && deer->anim.frameCount == 8 &&
            testkit::AnyLive<DurrBullet>(playing))
            ring = true;
        // The ring a moment after the burst, spread out.
        if (ring && sinceBurst < 4 && ++sinceBurst == 4) testkit::Shot("8-ring-burst");
        finisher = finisher || (GenericPlayer::Combo != 0 && GenericPlayer::CStatus.target == deer);
    });
    testkit::Shot("10-stage-choice-after");
    EXPECT_TRUE(run.completed) << "after " << run.frames << " frames and " << run.restarts << " restarts";
    EXPECT_LE(run.restarts, 5);
    EXPECT_EQ(run.fanfares, 1);
    EXPECT_TRUE(bird) << "the dash bird flew at the dog";
    for (const Pen& pen : pens) {
        SCOPED_TRACE(pen.robot);
        EXPECT_TRUE(pen.reached) << "the dog stood on the step";
        EXPECT_GE(pen.robotLeft, pen.stepRight) << "the robot at the step's foot as the dog comes";
        EXPECT_LE(pen.robotRight, pen.postLeft);
    }
    EXPECT_TRUE(filling);
    EXPECT_EQ(robotsInGrotto, 0) << "a gun robot beside the deer";
    EXPECT_TRUE(inGrotto);
    EXPECT_TRUE(woke);
    EXPECT_TRUE(sweep);
    EXPECT_TRUE(waves);
    EXPECT_TRUE(decoys);
    EXPECT_TRUE(stunned);
    EXPECT_TRUE(ring) << "a decoys' round that ends in the ring burst";
    EXPECT_TRUE(finisher) << "the stunned deer takes the finisher";
    // The walls at columns 50 and 61, the causeway's underside above and the floor's two rows below.
    EXPECT_GE(viewLeft, 800) << "the lake beyond the left wall";
    EXPECT_LE(viewRight, 992 - 160) << "past the right wall";
    EXPECT_GE(viewTop, 80) << "the sky above the causeway";
    EXPECT_LE(viewBottom, 240 - 144) << "under the floor";
    EXPECT_TRUE(log.Mentions("aqua: finished after"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_EQ(Progress(2), 1) << "the lake is done";
    EXPECT_EQ(Progress(0), 1) << "the opening level stays done";
}

// Killed once as it lands in the grotto, the dog starts again at the save point: the bot
// walks on from there and wins, and the life after the save point lies on its way again.
TEST_F(DeerLevelRun, AfterADeathInTheGrottoTheBotPlaysOnFromTheSavePoint) {
    ASSERT_NE(StartLake(), nullptr);
    // Draws of a seed whose fight the bot wins on its walk from the save point.
    testkit::SeededDraws draws(1);
    auto bot = testkit::MakeLevelBot(kLevelFile);
    ASSERT_NE(bot, nullptr);
    bool killed = false;
    int livesAfterRestart = -1;
    bool lifeBack = false;
    GameLevel* first = Top<GameLevel>();
    const Run run = PlayWithBot(*bot, 60000, [&](GameLevel& playing) {
        GenericPlayer* body = GameLevel::PlayerInstance;
        if (!killed && body != nullptr && body->box.y > 150) {
            killed = true;
            body->Kill();
        }
        if (&playing == first) return;
        if (livesAfterRestart < 0) livesAfterRestart = GenericPlayer::Lives;
        for (GameObject* object : playing.GetStatePoolManager()->ScanList(-1))
            if (auto* item = dynamic_cast<HealthItem*>(object); item != nullptr && !item->IsDead() && item->extraLife)
                lifeBack = true;
    });
    ASSERT_TRUE(killed);
    EXPECT_TRUE(run.completed) << "after " << run.frames << " frames and " << run.restarts << " restarts";
    EXPECT_EQ(run.restarts, 1);
    EXPECT_EQ(run.fanfares, 1);
    EXPECT_EQ(livesAfterRestart, 6) << "six, one more from the life, one less for the death";
    EXPECT_TRUE(lifeBack);
    EXPECT_EQ(GenericPlayer::Lives, 7) << "the life taken again";
    EXPECT_EQ(Progress(2), 1) << "the lake is done";
}

}  // namespace
