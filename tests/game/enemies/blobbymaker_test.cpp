// The blob maker and the blob tube: the maker's drop every 12 time units while its line
// is dead, the third landed drop hatching a blob it owns, the wait while the line lives;
// the tube's one launch toward the player; and the slashes that do nothing to either.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/blobby.h"
#include "game/enemies/blobbyhead.h"
#include "game/enemies/blobbymaker.h"
#include "game/enemies/blobbytube.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// A room of 30 x 11 cells, its floor's top at y 160.
testkit::ArenaPlan Room() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("BlobbyMaker", 2)
        .Pool("BlobbyTube", 2)
        .Pool("Blobby", 8)
        .Pool("BlobbyHead", 8)
        .WideCamera();
}

// The maker hangs at (304, 64); the dog stands far to the left, out of every blob's reach.
struct MakerRun {
    explicit MakerRun(Arena& a) : arena(a) {
        maker = arena.Place(BlobbyMaker(304, 64, 9));
        body = arena.PlaceBody(16, 144);
    }
    // Runs frames of dt 0.5 up to `units`, writing down when each drop leaves and each
    // blob hatches.
    void Run(float units) {
        for (float t = 0; t < units; t += 0.5f) {
            const bool wasFalling = maker->dropFalling;
            body->invulnTimer = 1e6f;
            arena.sim.Frame({}, 0.5f);
            clock += 0.5f;
            if (!wasFalling && maker->dropFalling) drops.push_back(clock);
            const size_t blobs = arena.sim.Live<Blobby>().size();
            if (blobs > liveBlobs) hatches.push_back(clock);
            liveBlobs = blobs;
        }
    }
    Arena& arena;
    BlobbyMaker* maker = nullptr;
    Player* body = nullptr;
    float clock = 0;
    size_t liveBlobs = 0;
    std::vector<float> drops;
    std::vector<float> hatches;
};

TEST(BlobbyMakerDrip, DropsEveryTwelveUnitsAndTheThirdHatchesABlobItOwns) {
    Arena arena(Room());
    MakerRun run(arena);
    ASSERT_NE(run.maker, nullptr);
    run.Run(50);
    // Held for 10, the drip row plays 4, then a drop leaves every 12.
    ASSERT_EQ(run.drops.size(), 3u);
    EXPECT_NEAR(run.drops[0], 14, 1.01);
    EXPECT_NEAR(run.drops[1] - run.drops[0], 12, 1.01);
    EXPECT_NEAR(run.drops[2] - run.drops[1], 12, 1.01);
    ASSERT_EQ(run.hatches.size(), 1u);
    auto blobs = arena.sim.Live<Blobby>();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0]->owner, run.maker);
    EXPECT_EQ(blobs[0]->mobId, Blobby::MobHatched);
    EXPECT_TRUE(blobs[0]->gettingUp || blobs[0]->state == Blobby::StateWalking);
    // It grew where the drops landed, under the maker (x = drop x - 7 = 304), and may have
    // taken a step since.
    EXPECT_NEAR(blobs[0]->box.x, 304, 8);
}

TEST(BlobbyMakerDrip, WaitsWhileItsLineLivesAndDripsAgainWhenItEnds) {
    Arena arena(Room());
    MakerRun run(arena);
    ASSERT_NE(run.maker, nullptr);
    run.Run(50);
    ASSERT_EQ(run.hatches.size(), 1u);
    Blobby* blob = arena.sim.Live<Blobby>().front();
    // Its line goes on through a head: a head of the maker's keeps it waiting too.
    blob->Kill();
    GameObject* head = arena.Place(BlobbyHead({600, 20}, {0, 0}, run.maker));
    ASSERT_NE(head, nullptr);
    static_cast<BlobbyHead*>(head)->range = 1e9f;
    head->box.y = -400;
    const size_t before = run.drops.size();
    run.Run(30);
    EXPECT_EQ(run.drops.size(), before) << "no drop while the head of its line flies";
    head->Kill();
    run.Run(16);
    EXPECT_EQ(run.drops.size(), before + 1) << "the next look, at most 10 later, finds nothing";
}

TEST(BlobbyMakerDrip, BlobsOfAnotherLineDoNotHoldIt) {
    Arena arena(Room());
    MakerRun run(arena);
    ASSERT_NE(run.maker, nullptr);
    ASSERT_NE(arena.Place(Blobby(500, 156, Blobby::MobHatched, nullptr)), nullptr);
    run.Run(16);
    EXPECT_EQ(run.drops.size(), 1u);
}

TEST(BlobbyTubeLaunch, FiresOneHeadTowardThePlayerOnceInItsLife) {
    for (const int side : {-1, 1}) {
        Arena arena(Room());
        BlobbyTube* tube = arena.Place(BlobbyTube(200, 100, 11));
        ASSERT_NE(tube, nullptr);
        // The tube's box (200, 100, 16, 4), its centre (208, 102).
        Player* body = arena.PlaceBody(208 + side * 70.0f - 4, 144);
        arena.sim.Frames(4);
        EXPECT_EQ(tube->state, BlobbyTube::StateIdle) << "not at 70";
        body->box.x = 208 + side * 30.0f - 4;
        body->invulnTimer = 1e6f;
        ASSERT_TRUE(arena.sim.RunUntil([&] { return !arena.sim.Live<BlobbyHead>().empty(); }, 0.1f, 3));
        BlobbyHead* head = arena.sim.Live<BlobbyHead>().front();
        EXPECT_FLOAT_EQ(head->velocity.x, side * 12.0f);
        EXPECT_FLOAT_EQ(head->spawnPoint.x, side < 0 ? 205 : 206);
        EXPECT_FLOAT_EQ(head->spawnPoint.y, 118);
        EXPECT_EQ(head->owner, nullptr);
        ASSERT_TRUE(arena.sim.RunUntil([&] { return tube->state == BlobbyTube::StateOpen; }, 0.1f, 7));
        // Away and back: no second head.
        head->Kill();
        body->box.x = 16;
        arena.sim.Frames(10);
        body->box.x = 208 + side * 20.0f - 4;
        body->invulnTimer = 1e6f;
        arena.sim.Frames(20);
        EXPECT_TRUE(arena.sim.Live<BlobbyHead>().empty());
        EXPECT_EQ(tube->row, 2);
    }
}

// The dog slashes a maker and a tube: nothing happens to them, and no hit sound plays.
TEST(BlobbySpawnerHits, SlashesDoNothingAndMakeNoHitSound) {
    for (const bool tube : {false, true}) {
        Arena arena(Room());
        Monster* spawner = tube ? static_cast<Monster*>(arena.Place(BlobbyTube(60, 150, 11)))
                                : static_cast<Monster*>(arena.Place(BlobbyMaker(60, 150, 9)));
        ASSERT_NE(spawner, nullptr);
        EXPECT_TRUE(spawner->silentHit);
        EXPECT_FALSE(spawner->hurtsOnContact);
        Player* body = arena.PlaceBody(40, 144);
        body->facing = 0;
        arena.sim.Frames(3);
        arena.sim.Frames(6, {ActionAttack});
        EXPECT_EQ(spawner->hp, 9999) << tube;
        EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 0) << tube;
        EXPECT_FLOAT_EQ(spawner->box.y, 150) << "it hangs where it was placed";
        spawner->NotifyDamage(nullptr, 9999);
        EXPECT_EQ(spawner->hp, 9999);
    }
}

}  // namespace
