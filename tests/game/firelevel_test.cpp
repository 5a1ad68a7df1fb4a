// The fire level as the game ships it: built from the made archives and its script, it
// finds every file it names; a dog walking into the Blobbest's chamber closes exactly the
// four arena walls at their fixed points; the Blobbest's death opens them and frees the
// dog, in its intro or after; and a dog that keeps right and jumps the gaps gets from the
// start through the chamber to the level's flat end. Played whole from the stage choice
// by its bot, it is won through the Blobbest and the flamingo within the lives of a new
// slot, and the slot keeps the stage's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/deathblock.h"
#include "game/blocks/fadingblock.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/bosses/boss.h"
#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/enemies/arapaima.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobbestblob.h"
#include "game/enemies/blobbesthead.h"
#include "game/enemies/blobby.h"
#include "game/enemies/blobbymaker.h"
#include "game/enemies/blobbytube.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "game/save/score.h"
#include "graphics/smarttileset.h"
#include "objects/collision.h"
#include "sound/sound.h"
#include "support/draws.h"
#include "support/files.h"
#include "support/levelbot.h"
#include "support/levelsim.h"
#include "support/playthrough.h"
#include "support/standins.h"

namespace {

using testkit::BossStandin;

constexpr char kLevelFile[] = "tolvanu:2.xml";
// Where the level's end begins: the boss's arena.
constexpr float kEndX = 6080;
const std::set<std::pair<float, float>> kArenaPoints = {{5696, 256}, {5696, 272}, {5872, 256}, {5872, 272}};

// Until the level's own boss is built, a still stand-in holds its place, so that the dog
// can be hurt and the level does not end by itself.
GameObject* SpawnBossInPlace(const levelcatalog::SpawnArgs& a) {
    BossStandin boss = BossStandin::Live(a.x, a.y);
    boss.hp = 100;
    return SpawnInCurrentState(boss);
}

struct FireLevel : ::testing::Test {
    explicit FireLevel(const std::string& levelFile = kLevelFile) : sim(levelFile) {
        levelcatalog::Provide("FlamingFlamingo", PoolOf<BossStandin>, SpawnBossInPlace);
    }
    void TearDown() override { GameLevel::PlayerInstance = nullptr; }

    // The live walls at the arena's points.
    std::set<std::pair<float, float>> ArenaWalls() const {
        std::set<std::pair<float, float>> found;
        for (CollisionBlock* block : sim.Live<CollisionBlock>())
            if (kArenaPoints.count({block->box.x, block->box.y})) found.insert({block->box.x, block->box.y});
        return found;
    }
    size_t Walls() const { return sim.Live<CollisionBlock>().size(); }
    Blobbest* Boss() const {
        auto found = sim.Live<Blobbest>();
        return found.empty() ? nullptr : found.front();
    }
    // The dog on the floor outside the chamber's left door, walking in until the fight starts.
    void WalkIn() {
        Player* body = sim.Body();
        ASSERT_NE(body, nullptr);
        body->box.x = 5620;
        body->box.y = 272;
        sim.Frames(3);
        ASSERT_TRUE(ArenaWalls().empty());
        wallsBefore = Walls();
        for (int i = 0; i < 200 && body->box.x < Blobbest::StartX; ++i) sim.Frame({ActionRight});
        ASSERT_GE(body->box.x, Blobbest::StartX);
        sim.Frames(2);
    }

    // Kills the Blobbest with the dog held in its intro, or after the intro let it go;
    // the walls open, the dog is free and walks out of the chamber's right door.
    void KillWithA1234(bool inIntro) {
        sim.Start();
        WalkIn();
        Blobbest* boss = Boss();
        ASSERT_NE(boss, nullptr);
        if (inIntro) {
            ASSERT_TRUE(sim.Body()->inputLocked);
        } else {
            sim.shielded = true;
            ASSERT_TRUE(sim.RunUntil([&] { return !sim.Body()->inputLocked; }, 0.5f, 120)) << "the intro lets go";
            EXPECT_EQ(boss->state, Blobbest::StateRelease);
        }
        boss->NotifyDamage(nullptr, Blobbest::KillingHit);
        EXPECT_TRUE(boss->IsDead());
        EXPECT_TRUE(ArenaWalls().empty());
        EXPECT_EQ(Walls(), wallsBefore);
        EXPECT_FALSE(sim.Body()->inputLocked);
        sim.shielded = true;
        for (int i = 0; i < 80 && sim.Body()->box.x <= 5890; ++i) sim.Frame({ActionRight});
        EXPECT_GT(sim.Body()->box.x, 5890);
    }

    testkit::LevelSim sim;
    size_t wallsBefore = 0;
};

TEST_F(FireLevel, FindsEveryFileItNamesAndPlacesItsBlobs) {
    sim.Start();
    const testkit::LogCapture& log = sim.log;
    EXPECT_FALSE(log.Mentions("Cannot locate"));
    EXPECT_FALSE(log.Mentions("[Level] missing"));
    EXPECT_FALSE(log.Mentions("Unknow name called"));
    EXPECT_FALSE(log.Mentions("Unknow mob-string"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    EXPECT_FALSE(log.Mentions("Maximum pool reached"));
    EXPECT_TRUE(log.Has("[Lua]: fogo: loaded"));
    GameLevel* level = sim.Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->saveLocation, 1);
    EXPECT_EQ(level->bossType, "flaming flamingo");
    EXPECT_TRUE(level->map->tileset->sheet.IsLoaded());
    EXPECT_TRUE(level->background.IsLoaded());
    ASSERT_NE(level->levelMusic, nullptr);
    EXPECT_TRUE(level->levelMusic->bufferData.loaded());
    EXPECT_GE(sim.Live<BlobbyMaker>().size(), 8u);
    EXPECT_GE(sim.Live<BlobbyTube>().size(), 5u);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_GE(Boss()->box.x, 5712);
    EXPECT_LE(Boss()->box.x + Boss()->box.w, 5872);
}

// A blob maker that drips on the dog hangs in sight: with the dog on each floor of the
// low cave's end and the stairs after it, every maker over the picture's columns shows its
// whole 16-pixel cell below the picture's top.
TEST_F(FireLevel, TheMakersOverTheCaveAndTheStairsAreSeenWhole) {
    sim.Start();
    sim.shielded = true;
    constexpr float kMakerHeight = 16;
    for (int column : {140, 144, 148, 153, 166, 172, 174, 176, 178, 181}) {
        Player* body = sim.Body();
        ASSERT_NE(body, nullptr);
        body->box.x = static_cast<float>(column) * 16;
        body->box.y = column < 150 ? 250.0f : 200.0f;
        body->vy = 0;
        sim.Frames(40, {}, 0.5f);
        const GenericRect<float> view = Camera::RealPos;
        for (const BlobbyMaker* maker : sim.Live<BlobbyMaker>()) {
            if (maker->box.x + maker->box.w <= view.x || maker->box.x >= view.x + view.w) continue;
            EXPECT_GE(maker->box.y, view.y) << "the maker at " << maker->box.x << " with the dog at column " << column;
            EXPECT_LE(maker->box.y + kMakerHeight, view.y + view.h) << "the maker at " << maker->box.x;
        }
    }
}

// Whether a rectangle lies whole inside a drawn view.
bool WholeInView(const GenericRect<int>& view, float x, float y, float w, float h) {
    return x >= static_cast<float>(view.x) && x + w <= static_cast<float>(view.x + view.w) &&
           y >= static_cast<float>(view.y) && y + h <= static_cast<float>(view.y + view.h);
}

// A maker that drips on the dog is seen as a person meets it: the dog walks up to it (on
// the floor under it, or to the end of the stair before it), and in that frame the
// maker's whole cell and the ceiling cell it hangs from are drawn inside the picture.
struct MakerSight {
    const char* where;
    float startX, startY;      // where the dog is put, on the ground it walks
    float walkTo;              // it walks right until its x reaches this
    int fromColumn, toColumn;  // the maker it meets hangs over one of these columns
};

class FireMakerSight : public FireLevel, public ::testing::WithParamInterface<MakerSight> {};

TEST_P(FireMakerSight, TheMakerAndItsCeilingAreDrawnWhole) {
    const MakerSight& c = GetParam();
    sim.Start();
    sim.shielded = true;
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    body->box.x = c.startX;
    body->box.y = c.startY - 4;  // a little above, so that it lands
    body->vy = 0;
    ASSERT_TRUE(sim.RunUntil([&] { return sim.Body()->onGround; }, 0.5f, 20)) << "it stands";
    for (int i = 0; i < 400 && sim.Body()->box.x < c.walkTo; ++i) sim.Frame({ActionRight}, 0.5f);
    ASSERT_GE(sim.Body()->box.x, c.walkTo);
    ASSERT_TRUE(sim.Body()->onGround) << "it walked there";
    constexpr float kCell = 16;
    const BlobbyMaker* met = nullptr;
    for (const BlobbyMaker* maker : sim.Live<BlobbyMaker>())
        if (maker->box.x >= c.fromColumn * kCell && maker->box.x <= c.toColumn * kCell) met = maker;
    ASSERT_NE(met, nullptr) << "a maker hangs there";
    const float x = met->box.x;
    const float y = met->box.y;
    EXPECT_TRUE(WholeInView(Camera::pos, x, y, kCell, kCell))
        << "the maker at (" << x << ", " << y << "), the view at (" << Camera::pos.x << ", " << Camera::pos.y << ")";
    EXPECT_TRUE(Collision::CheckCollision({x + 4, y - 8, 8, 4}, nullptr, sim.Pools(), GameLevel::CollisionPool, true))
        << "it hangs from a ceiling";
    EXPECT_TRUE(WholeInView(Camera::pos, x, y - kCell, kCell, kCell))
        << "the ceiling over the maker at (" << x << ", " << y << "), the view's top at " << Camera::pos.y;
}

INSTANTIATE_TEST_SUITE_P(
    Volcano, FireMakerSight,
    ::testing::Values(MakerSight{"the first maker, from the floor under it", 30 * 16, 272, 39 * 16, 39, 39},
                      MakerSight{"the low cave's first maker", 98 * 16, 272, 104 * 16, 104, 104},
                      MakerSight{"the low cave's second maker", 112 * 16, 272, 118 * 16, 118, 118},
                      MakerSight{"the low cave's last maker", 140 * 16, 272, 140 * 16 + 4, 139, 141},
                      MakerSight{"the maker over the stairs, from the end of the stair at 167", 164 * 16, 224, 167 * 16,
                                 168, 178}),
    [](const ::testing::TestParamInfo<MakerSight>& info) {
        std::string name;
        for (const char* p = info.param.where; *p != 0; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// A dog that hops on down the first steps, jump held (the hold hops again at every
// landing), from wherever it starts: the jump that carries it over a pit's near edge
// leaves the ground with the pit's first lava cell drawn inside the picture.
class FirePitSight : public FireLevel, public ::testing::WithParamInterface<float> {};

TEST_P(FirePitSight, EachPitIsInThePictureBeforeTheJumpOverItsEdge) {
    // The walk up to the first save: its pits, found by their lava, each its near cell.
    constexpr float kStretchEnd = 58 * 16;
    sim.Start();
    std::map<float, float> lavaTops;  // lava cell x -> its top
    for (const DeathBlock* lava : sim.Live<DeathBlock>())
        if (lava->box.x < kStretchEnd) {
            auto found = lavaTops.find(lava->box.x);
            if (found == lavaTops.end() || lava->box.y < found->second) lavaTops[lava->box.x] = lava->box.y;
        }
    std::vector<std::pair<float, float>> pits;  // near lava cell: x, top
    for (const auto& [x, top] : lavaTops)
        if (!lavaTops.count(x - 16)) pits.push_back({x, top});
    ASSERT_GE(pits.size(), 2u) << "the stretch has its pits";
    sim.shielded = true;
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    body->box.x = GetParam();
    body->box.y = 268;
    body->vy = 0;
    ASSERT_TRUE(sim.RunUntil([&] { return sim.Body()->onGround; }, 0.5f, 20)) << "it stands";
    // The picture in the last frame the dog stood, and where it stood.
    GenericRect<int> groundView = Camera::pos;
    float groundX = body->box.x;
    size_t next = 0;
    for (int i = 0; i < 1200 && next < pits.size(); ++i) {
        sim.Frame({ActionRight, ActionJump}, 0.5f);
        body = sim.Body();
        // A dog that falls in ends the run there, the pits after it unchecked.
        if (body == nullptr || body->IsDead()) break;
        if (body->onGround) {
            groundView = Camera::pos;
            groundX = body->box.x;
        }
        if (body->box.x + body->box.w <= pits[next].first) continue;
        EXPECT_TRUE(WholeInView(groundView, pits[next].first, pits[next].second, 16, 16))
            << "the pit at column " << pits[next].first / 16 << ", the jump from x " << groundX << " with the view at ("
            << groundView.x << ", " << groundView.y << ")";
        ++next;
    }
    EXPECT_EQ(next, pits.size()) << "it hopped over every pit";
}

INSTANTIATE_TEST_SUITE_P(Volcano, FirePitSight,
                         ::testing::Values(40.0f, 56.0f, 72.0f, 88.0f, 104.0f, 120.0f, 136.0f, 152.0f, 168.0f, 184.0f,
                                           200.0f));

TEST_F(FireLevel, TheDogWalkingInClosesExactlyTheFourArenaWalls) {
    sim.Start();
    WalkIn();
    EXPECT_EQ(ArenaWalls(), kArenaPoints);
    EXPECT_EQ(Walls(), wallsBefore + 4);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_TRUE(Boss()->started);
    EXPECT_TRUE(sim.Body()->inputLocked);
    // Held in: the dog cannot walk back out.
    const float x = sim.Body()->box.x;
    sim.Frames(20, {ActionLeft});
    EXPECT_GE(sim.Body()->box.x, x - 1);
}

// The new ground of the walk is in place and works: the floater bridges the lake's middle
// pit, the switch blocks lid their pits, the big piston reaches the gauntlet's floor, and
// the lava fish leap and fall back into their pits again and again without their own lava
// burning them.
TEST_F(FireLevel, TheFloaterTheSwitchBlocksThePistonAndTheFishAreInPlaceAndLast) {
    sim.shielded = true;
    sim.Start();
    ASSERT_EQ(sim.Live<MovingBlock>().size(), 1u);
    EXPECT_EQ(sim.Live<FadingBlock>().size(), 6u);
    ASSERT_EQ(sim.Live<PistonBlock>().size(), 1u);
    ASSERT_EQ(sim.Live<Arapaima>().size(), 2u);
    PistonBlock* piston = sim.Live<PistonBlock>().front();
    float lowest = 0;
    int leaps = 0;
    bool up = false;
    Arapaima* fish = sim.Live<Arapaima>().front();
    for (int i = 0; i < 400; ++i) {
        sim.Frame({}, 0.5f);
        lowest = std::max(lowest, piston->box.y + piston->box.h);
        const bool nowUp = !fish->IsDead() && fish->box.y < fish->RestingY() - 8;
        if (nowUp && !up) ++leaps;
        up = nowUp;
    }
    EXPECT_EQ(lowest, 288) << "down to the gauntlet's floor";
    EXPECT_GE(leaps, 3);
    EXPECT_EQ(sim.Live<Arapaima>().size(), 2u) << "no fish burned in its own pit";
    MovingBlock* floater = sim.Live<MovingBlock>().front();
    EXPECT_TRUE(floater->solid);
    EXPECT_EQ(floater->box.x, 3024) << "it stays over its pit";
}

// Restarted at the save beyond the chamber, the dog is past the fight: no wall closes
// behind it and nothing holds it.
TEST_F(FireLevel, ADogPastTheChamberStartsNoFight) {
    sim.Start();
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    body->box.x = 5952;
    body->box.y = 256;
    sim.Frames(20);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_FALSE(Boss()->started);
    EXPECT_TRUE(ArenaWalls().empty());
    EXPECT_FALSE(body->inputLocked);
}

TEST_F(FireLevel, A1234HitInTheIntroKillsItOpensTheWallsAndFreesTheDog) { KillWithA1234(true); }

TEST_F(FireLevel, A1234HitAfterTheIntroKillsItOpensTheWallsAndFreesTheDog) { KillWithA1234(false); }

// Carried far off the map with its walls up and the dog held, the Blobbest is ended by
// the level as by its death: the walls go, the dog and the camera are free, no score.
TEST_F(FireLevel, ABlobbestEndedFarOutsideOpensTheWallsAndFreesTheDog) {
    sim.Start();
    WalkIn();
    Blobbest* boss = Boss();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(sim.Body()->inputLocked);
    ASSERT_EQ(ArenaWalls().size(), 4u);
    const std::int64_t score = g_score.GetLocalScore();
    sim.shielded = true;
    ASSERT_TRUE(sim.RunUntil(
        [&] {
            if (!boss->IsDead()) boss->box.x = -5000;
            return boss->IsDead();
        },
        1.0f, 40))
        << "the level ends it";
    EXPECT_TRUE(sim.log.Mentions("8Blobbest far outside the map at -5000,"));
    EXPECT_TRUE(ArenaWalls().empty());
    EXPECT_EQ(Walls(), wallsBefore);
    EXPECT_FALSE(sim.Body()->inputLocked);
    EXPECT_EQ(sim.Level()->followObject, sim.Body());
    EXPECT_EQ(g_score.GetLocalScore(), score);
    for (int i = 0; i < 80 && sim.Body()->box.x <= 5890; ++i) sim.Frame({ActionRight});
    EXPECT_GT(sim.Body()->box.x, 5890);
}

// The fire level as shipped but for its instance list, which gives the Blobbest's blobs
// `slots` slots: a plain level file beside a plain list, in a folder of the test's own.
std::string FireLevelWithBlobSlots(int slots) {
    static testkit::TempFolder folder;
    std::string list = testkit::ReadWholeFile(testkit::SourceContent("data/fogo/instances.xml"));
    const std::string entry = R"(name="BlobbestBlob" count="12")";
    const size_t at = list.find(entry);
    if (at == std::string::npos) return {};
    list.replace(at, entry.size(), "name=\"BlobbestBlob\" count=\"" + std::to_string(slots) + "\"");
    std::string level = testkit::ReadWholeFile(testkit::SourceContent("data/2.xml"));
    const std::string shipped = "tolvanu:fogo/instances.xml";
    const size_t named = level.find(shipped);
    if (named == std::string::npos) return {};
    level.replace(named, shipped.size(), folder.Write("instances.xml", list));
    return folder.Write("2.xml", level);
}

struct FireLevelTwoBlobSlots : FireLevel {
    FireLevelTwoBlobSlots() : FireLevel(FireLevelWithBlobSlots(2)) {}
};

// One of its three blobs finds no slot: the gathering does not wait for it, the intro
// lets the dog go, and the fight goes on to the Blobbest's death.
TEST_F(FireLevelTwoBlobSlots, AMissingBlobNeitherHoldsTheDogNorStopsTheFight) {
    sim.Start();
    EXPECT_EQ(sim.Live<BlobbestBlob>().size(), 2u);
    EXPECT_EQ(sim.log.CountMentions("Maximum pool reached"), 1);
    WalkIn();
    Blobbest* boss = Boss();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(sim.Body()->inputLocked);
    sim.shielded = true;
    ASSERT_TRUE(sim.RunUntil([&] { return !sim.Body()->inputLocked; }, 0.5f, 120))
        << "held in state " << boss->state << " with " << boss->absorbed << " blobs in";
    // Every later gathering makes its full form too, with blobs missing: the fight turns
    // to its attacks again and again.
    int fullForms = 0;
    bool wasFull = false;
    for (float t = 0; t < 600; t += 0.5f) {
        const bool full = boss->state == Blobbest::StateFullForm;
        if (full && !wasFull) ++fullForms;
        wasFull = full;
        sim.Frame({}, 0.5f);
    }
    EXPECT_GE(fullForms, 2);
    EXPECT_FALSE(sim.Body()->inputLocked);
}

// A player of the fixture: it keeps right and jumps whatever lies ahead (a gap, a wall,
// a step), with its air jump over the long gaps.
class Runner {
public:
    explicit Runner(testkit::LevelSim& s) : sim(s) {}

    // Frames until the dog's x reaches `x`; false when it did not within `limit` frames.
    bool RunTo(float x, int limit) {
        for (int i = 0; i < limit; ++i) {
            Player* body = sim.Body();
            if (body == nullptr) return false;
            lastX = body->box.x;
            if (body->box.x >= x) return true;
            sim.Frame(Keys(*body), 1.0f);
        }
        return false;
    }

private:
    bool Solid(GenericRect<float> rect) {
        return Collision::CheckCollision(rect, nullptr, sim.Pools(), GameLevel::CollisionPool, true);
    }
    std::set<OVKeyBinds> Keys(Player& body) {
        const GenericRect<float>& b = body.box;
        // At the edge of what it stands on, or before a wall or a step: up it goes.
        const bool edge = !Solid({b.x + b.w + 2, b.y + b.h + 1, 2, 6});
        const bool wallAhead = Solid({b.x + b.w + 1, b.y, 12, b.h - 2});
        const bool gapBelow = !Solid({b.x, b.y + b.h + 1, b.w, 48});
        std::set<OVKeyBinds> keys{ActionRight};
        ++held;
        if (body.onGround) airJumped = false;
        // A fresh press each time: a jump from the ground, then one in the air at the top
        // of the first when there is still nothing to land on.
        const bool ground = body.onGround && (edge || wallAhead);
        const bool air = !body.onGround && !airJumped && body.vy >= 0 && (gapBelow || wallAhead);
        if (held > 4 && (ground || air)) {
            if (air) airJumped = true;
            held = 0;
        }
        // Held while it rises (a release cuts the rise short), then let go for the next press.
        if (held < 4) keys.insert(ActionJump);
        return keys;
    }

public:
    float lastX = 0;

private:
    testkit::LevelSim& sim;
    int held = 10;
    bool airJumped = false;
};

TEST_F(FireLevel, AJumpingDogGetsFromTheStartThroughTheChamberToTheEnd) {
    sim.shielded = true;
    sim.Start();
    ASSERT_NE(sim.Body(), nullptr);
    Runner runner(sim);
    ASSERT_TRUE(runner.RunTo(Blobbest::StartX, 4000)) << "stopped at x " << runner.lastX;
    Blobbest* boss = Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->started);
    sim.Frames(3);
    boss->NotifyDamage(nullptr, Blobbest::KillingHit);
    ASSERT_TRUE(runner.RunTo(kEndX + 32, 600)) << "stopped at x " << runner.lastX;
    EXPECT_GT(GameLevel::PlayerInstance->hp, 0);
}

}  // namespace

namespace {

using testkit::AnyLive;
using testkit::Fanfares;
using testkit::Shot;

// The volcano is the first stage of the choice. The bot plays it from the level's start
// (after its intro) to the fanfare; a death restarts it at its last save and it plays on.
class FireRun : public testkit::Playthrough {
protected:
    static constexpr size_t kProgress = 6 + 2 + 16 * 4 + 2;
    static constexpr int kSaveLocation = 1;

    // Each moment worth a picture, taken once, the first time it is seen.
    void ShotOnce(bool now, const char* name) {
        if (!now || shots.count(name)) return;
        shots.insert(name);
        Shot(name);
    }
    // A lava fish out of its lava.
    static bool LeapingFish(GameLevel& level) {
        for (GameObject* object : level.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<Arapaima>() &&
                object->box.y < static_cast<Arapaima*>(object)->RestingY() - 12)
                return true;
        return false;
    }
    std::set<std::string> shots;
};

TEST_F(FireRun, TheBotPlaysTheVolcanoThroughTheBlobbestAndTheFlamingoToTheFanfare) {
    ASSERT_TRUE(SaveSlot(1, {0}));
    LuaGameState* menu = ChooseSlot(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(FramesUntilChoice(menu), nullptr);
    Frame();
    Frame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: the stage volcano starts in slot 1"));
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->levelFile, kLevelFile);

    testkit::SeededDraws draws(3);
    auto bot = testkit::MakeFireBot();
    ASSERT_NE(bot, nullptr);
    bool chamberClosed = false, blobbestBeaten = false, birdFought = false, birdDazed = false, copterThrew = false;
    std::ostringstream deaths;
    bool dying = false;
    int afterFanfare = 0;
    const Run run = PlayWithBot(*bot, 60000, [&](GameLevel& now) {
        GenericPlayer* dog = GameLevel::PlayerInstance;
        const float x = dog != nullptr ? dog->box.x : -1;
        if (dog != nullptr && dog->hp <= 0 && !dying) deaths << " x " << static_cast<int>(x);
        dying = dog != nullptr && dog->hp <= 0;
        // The copter over the lava lake throws its blades down at the dog hopping the stones.
        if (x >= 900 && x < 1500 && AnyLive<CopterBot>(now) && AnyLive<Shuriken>(now)) {
            copterThrew = true;
            ShotOnce(true, "14-copter");
        }
        // The new ground and the fish, as the dog comes to each.
        ShotOnce(x >= 2984 && x < 3040, "10-lava-floater");
        ShotOnce(x >= 3470 && x < 3520, "11-fading-blocks");
        ShotOnce(x >= 3650 && x < 4200 && LeapingFish(now), "12-lava-fish");
        ShotOnce(x >= 4700 && x < 4752, "13-big-piston");
        const bool blobbests = AnyLive<Blobbest>(now);
        Blobbest* big = nullptr;
        for (GameObject* object : now.GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && object->typeId == Types::Get<Blobbest>()) big = static_cast<Blobbest*>(object);
        ShotOnce(x >= 5560 && x < 5700, "01-blobbest-approach");
        if (big != nullptr && big->started && !big->IsDead()) {
            chamberClosed = true;
            ShotOnce(big->arenaBlockCount == 4 && big->state == Blobbest::StateIntroPause, "02-blobbest-arena-closed");
            ShotOnce(big->state == Blobbest::StateVolley && AnyLive<BlobbestHead>(now), "03-blobbest-volley");
            ShotOnce(big->hidden && AnyLive<BlobbestHead>(now), "03-blobbest-head-thrown");
        }
        if (chamberClosed && !blobbests && !blobbestBeaten) {
            blobbestBeaten = true;
            Shot("04-blobbest-falls-apart");
        }
        auto* bird = dynamic_cast<FlamingFlamingo*>(Boss::instance);
        if (bird != nullptr) {
            // The camera follows the dog: the bird is in the picture when it is close by.
            const bool inView = dog != nullptr && std::abs(bird->box.x - x) < 64;
            ShotOnce(bird->status != Boss::StatusWaiting && bird->attackCount == 0 && inView, "05-flamingo-entrance");
            birdFought = birdFought || bird->status == Boss::StatusFight;
            ShotOnce(bird->attackKind >= FlamingFlamingo::Ring && AnyLive<FlamingoBall>(now) && inView,
                     "06-flamingo-ring");
            ShotOnce(AnyLive<FlamingoHuricane>(now), "07-flamingo-whirlwinds");
            if (bird->comboable) {
                birdDazed = true;
                ShotOnce(inView, "08-flamingo-dazed");
            }
        }
        if (Fanfares() > 0 && ++afterFanfare == 20) ShotOnce(true, "09-fanfare");
    });
    EXPECT_TRUE(run.completed) << "after " << run.frames << " frames and " << run.restarts << " restarts; deaths at"
                               << deaths.str() << "; chamber " << chamberClosed << ", Blobbest beaten "
                               << blobbestBeaten << ", bird fought " << birdFought;
    EXPECT_LE(run.restarts, 5) << "deaths at" << deaths.str();
    EXPECT_EQ(run.fanfares, 1);
    EXPECT_TRUE(blobbestBeaten);
    EXPECT_TRUE(copterThrew) << "the copter over the lava lake";
    EXPECT_TRUE(birdDazed) << "the ring ends with the bird dazed";
    EXPECT_TRUE(log.Mentions("fogo: finished after"));
    EXPECT_FALSE(log.Mentions("Lua error"));

    for (int i = 0; i < 6 && !log.Mentions("main: back at the stage choice"); ++i) Frame();
    EXPECT_TRUE(log.Has("[Lua]: main: back at the stage choice of slot 1"));
    EXPECT_TRUE(SaveState::GameProgress[kSaveLocation]);
    const std::string bytes = testkit::ReadWholeFile(folder.File("saves/1.sv"));
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes[kProgress + 0], 1);
    EXPECT_EQ(bytes[kProgress + kSaveLocation], 1) << "the volcano's save location";
    for (int location = 2; location < 10; ++location) EXPECT_EQ(bytes[kProgress + location], 0) << location;
}

}  // namespace
