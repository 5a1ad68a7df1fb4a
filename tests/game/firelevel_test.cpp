// The fire level as the game ships it: built from the made archives and its script, it
// finds every file it names; a dog walking into the Blobbest's chamber closes exactly the
// four arena walls at their fixed points; the Blobbest's death opens them and frees the
// dog, in its intro or after; and a dog that keeps right and jumps the gaps gets from the
// start through the chamber to the level's flat end.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobby.h"
#include "game/enemies/blobbymaker.h"
#include "game/enemies/blobbytube.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "graphics/smarttileset.h"
#include "objects/collision.h"
#include "sound/sound.h"
#include "support/levelsim.h"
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
    FireLevel() { levelcatalog::Provide("FlamingFlamingo", PoolOf<BossStandin>, SpawnBossInPlace); }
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

    testkit::LevelSim sim{kLevelFile};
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

TEST_F(FireLevel, A1234HitInTheIntroKillsItOpensTheWallsAndFreesTheDog) { KillWithA1234(true); }

TEST_F(FireLevel, A1234HitAfterTheIntroKillsItOpensTheWallsAndFreesTheDog) { KillWithA1234(false); }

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
