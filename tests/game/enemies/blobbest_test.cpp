// The Blobbest and its blobs and heads: the start at x 5728 with the four arena walls,
// the hits that kill it and those that do not, the volley's alternation and its long
// heads, the big head's four landings that re-form the body at its x, the player's hit
// on the big head, and the blobs' recall and merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/camera.h"
#include "core/gamerand.h"
#include "game/blocks/collisionblock.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobbestblob.h"
#include "game/enemies/blobbesthead.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The arena's room: 372 x 19 cells, the floor's top at y 288, as on the fire level.
testkit::ArenaPlan Chamber() {
    return testkit::ArenaPlan()
        .Size(372, 19)
        .Floor()
        .Player()
        .Pool("Blobbest", 1)
        .Pool("BlobbestBlob", 12)
        .Pool("BlobbestHead", 16)
        .Art("fx explosao peq.png", 8, 8, 0xFF4080C0u);
}

// The Blobbest of the fire level's cell (5792, 272): its box (5792, 256, 18, 18).
Blobbest* PlaceBlobbest(Arena& arena) { return arena.Place(Blobbest(5792, 272, 13)); }

std::vector<GenericRect<float>> LiveWallsAt(Arena& arena, float fromX) {
    std::vector<GenericRect<float>> walls;
    for (CollisionBlock* block : arena.sim.Live<CollisionBlock>())
        if (block->box.x >= fromX && block->box.y < 288) walls.push_back(block->box);
    return walls;
}

TEST(BlobbestStart, ItsBlobsComeWithItBesideItsBody) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    auto blobs = arena.sim.Live<BlobbestBlob>();
    ASSERT_EQ(blobs.size(), 3u);
    std::set<float> xs;
    for (BlobbestBlob* blob : blobs) {
        xs.insert(blob->box.x);
        EXPECT_EQ(blob->owner, boss);
        EXPECT_FLOAT_EQ(blob->box.y, 256 - 6 - 16);
    }
    EXPECT_EQ(xs, (std::set<float>{5792 + 26, 5792 - 18, 5792 - 36}));
}

TEST(BlobbestStart, StartsOnceAtX5728AndClosesTheArenaAtItsFixedPoints) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    Player* body = arena.PlaceBody(5727.5f, 272);
    Camera::speed = 20;
    float vx = 0;
    float vy = 0;
    boss->MyBehavior(0.1f, vx, vy);
    EXPECT_FALSE(boss->started);
    EXPECT_TRUE(LiveWallsAt(arena, 5600).empty());
    body->box.x = 5728;
    boss->MyBehavior(0.1f, vx, vy);
    EXPECT_TRUE(boss->started);
    EXPECT_TRUE(body->inputLocked);
    EXPECT_TRUE(boss->recall);
    EXPECT_EQ(boss->state, Blobbest::StateWaiting);
    EXPECT_FLOAT_EQ(Camera::speed, 7);
    EXPECT_FLOAT_EQ(boss->savedCameraSpeed, 20);
    EXPECT_EQ(Camera::MyFollowPos, (GenericRect<float>{boss->box.x - 32, boss->box.y, 18, 18}));
    const std::vector<GenericRect<float>> expected = {
        {5696, 272, 16, 16}, {5872, 272, 16, 16}, {5696, 256, 16, 16}, {5872, 256, 16, 16}};
    EXPECT_EQ(LiveWallsAt(arena, 5600), expected);
    ASSERT_EQ(boss->arenaBlockCount, 4);
    // Once only.
    body->box.x = 5800;
    boss->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(LiveWallsAt(arena, 5600).size(), 4u);
}

struct HitCase {
    int row;
    int frame;
    bool hidden;
    int amount;
    bool dies;
};

const HitCase kHits[] = {
    {0, 0, false, 1, true},    {0, 1, false, 1, false},    {0, 2, false, 1, false},
    {1, 0, false, 1, false},   {4, 0, false, 9999, false}, {0, 0, false, 9999, true},
    {1, 3, false, 1234, true}, {0, 2, true, 1234, true},   {2, 5, true, 1234, true},
};

TEST(BlobbestHit, DiesInItsSmallestFormOrTo1234AndDeathOpensExactlyItsWalls) {
    for (const HitCase& c : kHits) {
        Arena arena(Chamber());
        Blobbest* boss = PlaceBlobbest(arena);
        ASSERT_NE(boss, nullptr);
        // An unrelated wall beside the arena stays.
        CollisionBlock* other = arena.Wall({5600, 256, 16, 16});
        boss->MakeBlocks();
        boss->row = c.row;
        boss->frame = c.frame;
        boss->hidden = c.hidden;
        boss->NotifyDamage(nullptr, c.amount);
        EXPECT_EQ(boss->IsDead(), c.dies) << c.row << "/" << c.frame << " " << c.amount;
        EXPECT_EQ(LiveWallsAt(arena, 5690).size(), c.dies ? 0u : 4u);
        EXPECT_FALSE(other->IsDead());
    }
}

// Killed before its intro lets go (a death zone's sweep, say), it still frees the dog and
// hands the camera back; killed later it leaves both alone.
TEST(BlobbestHit, ADeathDuringTheIntroFreesThePlayerAndTheCamera) {
    for (const bool duringIntro : {true, false}) {
        Arena arena(Chamber());
        Blobbest* boss = PlaceBlobbest(arena);
        ASSERT_NE(boss, nullptr);
        Player* body = arena.PlaceBody(5730, 272);
        Camera::speed = 20;
        float vx = 0;
        float vy = 0;
        boss->MyBehavior(0.1f, vx, vy);
        ASSERT_TRUE(body->inputLocked);
        if (!duringIntro) {
            boss->state = Blobbest::StateIntroPause;
            boss->phaseTimer = 0;
            boss->MyBehavior(0.1f, vx, vy);
            ASSERT_FALSE(body->inputLocked);
            ASSERT_EQ(boss->state, Blobbest::StateRelease);
            Camera::speed = 33;
        }
        boss->NotifyDamage(nullptr, Blobbest::KillingHit);
        EXPECT_TRUE(boss->IsDead());
        EXPECT_FALSE(body->inputLocked);
        EXPECT_FLOAT_EQ(Camera::speed, duringIntro ? 20 : 33);
    }
}

int Scripted() {
    static int n = 0;
    return (n++ * 7) % 1000;
}

TEST(BlobbestVolley, ElevenHeadsAlternateAndTheThirdEighthAndEleventhLand) {
    orvik::SetRandSource(Scripted);
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    arena.PlaceBody(5730, 272);
    boss->started = true;
    boss->state = Blobbest::StateVolley;
    boss->row = 4;
    boss->frameCount = 3;
    std::vector<BlobbestHead*> heads;
    for (int i = 0; i < 11; ++i) {
        boss->absorbed = 1;
        boss->frame = 2;
        float vx = 0;
        float vy = 0;
        boss->MyBehavior(0.01f, vx, vy);
        for (BlobbestHead* head : arena.sim.Live<BlobbestHead>())
            if (std::find(heads.begin(), heads.end(), head) == heads.end()) heads.push_back(head);
        ASSERT_EQ(heads.size(), static_cast<size_t>(i + 1));
    }
    orvik::SetRandSource(nullptr);
    for (size_t n = 0; n < heads.size(); ++n) {
        const BlobbestHead* head = heads[n];
        const bool lands = n == 2 || n == 7 || n == 10;
        EXPECT_TRUE(head->small);
        EXPECT_EQ(head->vanishes, !lands) << n;
        EXPECT_EQ(head->velocity.x < 0, n % 2 == 0) << n;
        const float speed = std::abs(head->velocity.x);
        if (lands) {
            EXPECT_GE(speed, 8);
            EXPECT_LE(speed, 18);
        } else {
            EXPECT_GE(speed, 2);
            EXPECT_LE(speed, 4);
        }
        EXPECT_LE(head->velocity.y, -8);
        EXPECT_GE(head->velocity.y, -20);
        EXPECT_EQ(head->box.w, lands ? 10 : 8);
    }
    EXPECT_EQ(boss->state, Blobbest::StateAfterVolley);
    EXPECT_FLOAT_EQ(boss->frameTime, 1.3f);
    EXPECT_EQ(boss->row, 0);
    EXPECT_EQ(boss->frame, 0);
}

// The big head thrown right in the closed arena: four counted landings through columns
// 0 to 3, a blob at each of the first three, and the body back at the head's x.
TEST(BlobbestBigHead, BouncesThroughItsFourStagesAndReformsTheBodyAtItsX) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    for (BlobbestBlob* blob : arena.sim.Live<BlobbestBlob>()) blob->Kill();
    Player* body = arena.PlaceBody(5200, 272);
    arena.sim.Frames(5);
    const float standingY = boss->box.y;
    boss->MakeBlocks();
    boss->Halt(true, false);
    EXPECT_TRUE(boss->hidden);
    EXPECT_FLOAT_EQ(boss->box.y, standingY + 64);
    BlobbestHead* head = arena.Place(BlobbestHead({5720, 240}, {12, -13}, boss, false, false));
    ASSERT_NE(head, nullptr);
    std::vector<int> stages;
    float lastX = head->box.x;
    for (int i = 0; i < 600 && !head->IsDead(); ++i) {
        body->invulnTimer = 1e6f;
        if (stages.empty() || stages.back() != head->stage) stages.push_back(head->stage);
        lastX = head->box.x;
        arena.sim.Frame({}, 0.2f);
    }
    ASSERT_TRUE(head->IsDead());
    if (stages.back() != head->stage) stages.push_back(head->stage);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(arena.sim.Live<BlobbestBlob>().size(), 3u);
    EXPECT_FALSE(boss->hidden);
    EXPECT_TRUE(boss->recall);
    // Facing the way the head last went, here between the arena's walls.
    EXPECT_EQ(boss->facing, head->velocity.x > 0 ? 0 : 1);
    EXPECT_NEAR(boss->box.x, lastX, 12 * 0.2f + 0.01f);
    EXPECT_FLOAT_EQ(boss->box.y, standingY);
}

TEST(BlobbestBigHead, ThePlayersHitOnTheBigHeadKillsTheBlobbestAndASmallHeadShrugsItOff) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    Player* body = arena.PlaceBody(5700, 272);
    BlobbestHead* small = arena.Place(BlobbestHead({5700, 200}, {3, -10}, boss, true, true));
    BlobbestHead* big = arena.Place(BlobbestHead({5700, 200}, {12, -13}, boss, false, false));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    small->NotifyDamage(body, 1);
    EXPECT_FALSE(small->IsDead());
    big->NotifyDamage(boss, 1);
    EXPECT_FALSE(big->IsDead()) << "only the player's hit or a null source counts";
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 0);
    big->NotifyDamage(body, 1);
    EXPECT_TRUE(big->IsDead());
    EXPECT_TRUE(boss->IsDead());
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 1);
    EXPECT_EQ(arena.Particles("fx explosao peq.png").size(), 1u);
    // Its blobs follow it on their next update.
    arena.sim.Frames(2);
    EXPECT_TRUE(arena.sim.Live<BlobbestBlob>().empty());
}

// A long volley head that lands against the arena's wall makes its blob clear of the
// wall, so that the blob can walk back to the body.
TEST(BlobbestVolley, ABlobLandingAgainstAWallIsMadeClearOfIt) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    for (BlobbestBlob* blob : arena.sim.Live<BlobbestBlob>()) blob->Kill();
    // The dog in the arena keeps the blob in the camera's update area; the fight is on.
    boss->started = true;
    arena.PlaceBody(5800, 272);
    boss->MakeBlocks();
    BlobbestHead* head = arena.Place(BlobbestHead({5862, 272}, {0, 4}, boss, true, false));
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(arena.sim.RunUntil([&] { return head->IsDead(); }, 0.5f, 20));
    auto blobs = arena.sim.Live<BlobbestBlob>();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_LE(blobs[0]->box.x + blobs[0]->box.w, 5872);
    boss->recall = true;
    blobs[0]->recallDelay = -1;
    EXPECT_TRUE(arena.sim.RunUntil([&] { return boss->absorbed == 1; }, 1.0f, 30));
}

// A blob waits out 10 units of recall the first time, then walks to the body and merges;
// while the recall is off it stays, touching or not; the player cannot hurt it.
TEST(BlobbestBlobRecall, WaitsTenUnitsOnceWalksBackAndMergesOnlyWhileCalled) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    Player* body = arena.PlaceBody(5700, 272);
    arena.sim.Frames(10);
    auto blobs = arena.sim.Live<BlobbestBlob>();
    ASSERT_EQ(blobs.size(), 3u);
    BlobbestBlob* blob = blobs.front();
    const float restX = blob->box.x;
    blob->NotifyDamage(body, 5);
    EXPECT_FALSE(blob->IsDead());
    arena.sim.Frames(20);
    EXPECT_FLOAT_EQ(blob->box.x, restX) << "no recall, no walk";
    boss->recall = true;
    arena.sim.Frames(9);
    EXPECT_FLOAT_EQ(blob->box.x, restX) << "still waiting";
    ASSERT_TRUE(arena.sim.RunUntil([&] { return boss->absorbed == 3; }, 1.0f, 20));
    EXPECT_TRUE(arena.sim.Live<BlobbestBlob>().empty());
    // A blob that touches the body while the recall is off stays.
    boss->recall = false;
    BlobbestBlob* late = arena.Place(BlobbestBlob(boss->box.x, boss->box.y + 16, boss));
    ASSERT_NE(late, nullptr);
    arena.sim.Frames(3);
    EXPECT_FALSE(late->IsDead());
    EXPECT_EQ(boss->absorbed, 3);
}

// A blob the level ends far outside the map can never merge: the gathering counts it as
// lost and the body takes its full form with the two that walk back.
TEST(BlobbestBlobRecall, ABlobEndedFarOutsideIsCountedLost) {
    Arena arena(Chamber());
    Blobbest* boss = PlaceBlobbest(arena);
    ASSERT_NE(boss, nullptr);
    arena.PlaceBody(5700, 272);
    arena.sim.Frames(10);
    auto blobs = arena.sim.Live<BlobbestBlob>();
    ASSERT_EQ(blobs.size(), 3u);
    BlobbestBlob* gone = blobs.front();
    ASSERT_TRUE(arena.sim.RunUntil(
        [&] {
            if (!gone->IsDead()) gone->box.x = -2000;
            return gone->IsDead();
        },
        1.0f, 40));
    EXPECT_EQ(boss->lostBlobs, 1);
    boss->state = Blobbest::StateWaiting;
    boss->recall = true;
    EXPECT_TRUE(arena.sim.RunUntil([&] { return boss->state == Blobbest::StateFullForm; }, 1.0f, 40));
    EXPECT_EQ(boss->absorbed, 2);
}

}  // namespace
