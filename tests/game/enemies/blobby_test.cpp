// The blob and its thrown head: the arc that grows with the distance, the sight and reach
// bands, the hits that knock it down and the one that kills it, the head's two ground
// contacts before it becomes a blob, and the player's hit on a flying head.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/enemies/blobby.h"
#include "game/enemies/blobbyhead.h"
#include "game/save/score.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// A room of 30 x 11 cells, its floor's top at y 160, with pools for blobs and heads.
testkit::ArenaPlan Room() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Blobby", 8)
        .Pool("BlobbyHead", 8)
        .Art("fx explosao peq.png", 8, 8, 0xFF4080C0u)
        .WideCamera();
}

// A blob standing on the floor at x 200 (its box 8 x 20, the centre (204, 150)).
Blobby* StandingBlob(Arena& arena, int facing) {
    Blobby* blob = arena.Place(Blobby(200, 156, 998, nullptr));
    if (blob == nullptr) return nullptr;
    blob->box.y = 140;
    blob->facing = facing;
    blob->gettingUp = false;
    blob->row = 2;
    blob->onGround = true;
    return blob;
}

struct ThrowCase {
    float distance;  // centre to centre, along x
    int facing;
    float vx;
    float vy;
    float startX;
};

// The blob's box centre x is 204: a head leaves from 201 facing left, 202 facing right.
const ThrowCase kThrows[] = {
    {96, 1, -12, -8, 201}, {48, 1, -12, -4.5f, 201}, {0, 1, -12, -1, 201},
    {96, 0, 12, -8, 202},  {48, 0, 12, -4.5f, 202},
};

class BlobbyThrow : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(BlobbyThrow, TheArcRisesWithTheDistanceAndFliesTowardTheFacingSide) {
    const ThrowCase& c = GetParam();
    Arena arena(Room());
    GameObject owner;
    Blobby* blob = StandingBlob(arena, c.facing);
    ASSERT_NE(blob, nullptr);
    blob->owner = &owner;
    // The dog's box is 8 x 16: its centre lies level with the blob's.
    const float side = c.facing == 1 ? -1.0f : 1.0f;
    arena.PlaceBody(204 + side * c.distance - 4, 142);
    blob->row = 3;
    blob->frame = 7;
    blob->attacking = true;
    blob->headThrown = false;
    blob->OnAttacking(0.1f);
    blob->OnAttacking(0.1f);
    auto heads = arena.sim.Live<BlobbyHead>();
    ASSERT_EQ(heads.size(), 1u) << "one head a throw";
    EXPECT_FLOAT_EQ(heads[0]->velocity.x, c.vx);
    EXPECT_NEAR(heads[0]->velocity.y, c.vy, 1e-4);
    EXPECT_FLOAT_EQ(heads[0]->box.x, c.startX);
    EXPECT_FLOAT_EQ(heads[0]->box.y, 137);
    EXPECT_EQ(heads[0]->owner, &owner);
    EXPECT_EQ(heads[0]->Projectile::owner, nullptr);
    EXPECT_FALSE(heads[0]->screenBound);
}

INSTANTIATE_TEST_SUITE_P(Distances, BlobbyThrow, ::testing::ValuesIn(kThrows));

struct SightCase {
    float playerX;
    float playerY;
    int facingBefore;
    int facingAfter;
    bool throws;
};

// The blob's box is (200, 140, 8, 20); the band runs from y 132 to 166.
const SightCase kSights[] = {
    {150, 142, 0, 1, true},   // left, within 60: it turns and throws
    {240, 142, 1, 0, true},   // right, within 60
    {120, 142, 1, 1, true},   // 80 to the left: reach but no sight, and it faces that way
    {120, 142, 0, 0, false},  // 80 to the left behind it: neither
    {150, 115, 0, 0, false},  // above the band (the dog's bottom at 131)
    {150, 167, 0, 0, false},  // below the band
    {150, 116, 0, 1, true},   // the dog's bottom touches the band's top
};

TEST(BlobbySight, SeesAndReachesOnlyWithinItsBand) {
    for (const SightCase& c : kSights) {
        Arena arena(Room());
        Blobby* blob = StandingBlob(arena, c.facingBefore);
        ASSERT_NE(blob, nullptr);
        arena.PlaceBody(c.playerX, c.playerY);
        float vx = 0;
        float vy = 0;
        blob->MyBehavior(0.1f, vx, vy);
        EXPECT_EQ(blob->facing, c.facingAfter) << c.playerX << "," << c.playerY;
        EXPECT_EQ(blob->state == Blobby::StateThrowing, c.throws) << c.playerX << "," << c.playerY;
        EXPECT_EQ(blob->attacking, c.throws);
    }
}

struct HitCase {
    int row;
    int frame;
    int amount;
    bool dies;
};

const HitCase kHits[] = {
    {3, 7, 1, true}, {3, 7, 9999, true}, {3, 6, 1, false}, {3, 0, 5, false}, {2, 1, 9999, false}, {1, 3, 100, false},
};

TEST(BlobbyHit, OnlyAHitAsTheHeadLeavesKillsIt) {
    for (const HitCase& c : kHits) {
        Arena arena(Room());
        Blobby* blob = StandingBlob(arena, 1);
        ASSERT_NE(blob, nullptr);
        blob->state = c.row == 3 ? Blobby::StateThrowing : Blobby::StateWalking;
        blob->row = c.row;
        blob->frame = c.frame;
        blob->attacking = c.row == 3;
        blob->walkAnim = true;
        const auto before = g_score.GetLocalScore();
        blob->NotifyDamage(nullptr, c.amount);
        EXPECT_EQ(blob->IsDead(), c.dies) << c.row << "/" << c.frame;
        EXPECT_EQ(g_score.GetLocalScore() - before, c.dies ? 10 : 0);
        if (c.dies) continue;
        EXPECT_EQ(blob->hp, 1);
        EXPECT_EQ(blob->row, 4);
        EXPECT_FALSE(blob->attacking);
        // The knock-down plays out: hurt, getting up, then walking again.
        arena.sim.Frames(8);
        EXPECT_EQ(blob->row, 1) << c.row << "/" << c.frame;
        arena.sim.Frames(8);
        EXPECT_EQ(blob->state, Blobby::StateWalking);
        EXPECT_FALSE(blob->gettingUp);
    }
}

// A head dropped straight onto the floor: its first blocked fall only turns it, its
// second, with ground right under it, makes it a knocked-down blob of the same line.
TEST(BlobbyHeadLanding, BecomesABlobOnlyAtItsSecondGroundContact) {
    Arena arena(Room());
    arena.PlaceBody(16, 144);
    GameObject owner;
    BlobbyHead* head = arena.Place(BlobbyHead({300, 150}, {0, 0}, &owner));
    ASSERT_NE(head, nullptr);
    int frames = 0;
    while (head->groundTouches == 0 && frames < 40) {
        arena.sim.Frame();
        ++frames;
    }
    ASSERT_EQ(head->groundTouches, 1);
    EXPECT_FALSE(head->IsDead());
    EXPECT_TRUE(arena.sim.Live<Blobby>().empty());
    arena.sim.Frames(3);
    EXPECT_TRUE(head->IsDead());
    auto blobs = arena.sim.Live<Blobby>();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0]->owner, &owner);
    EXPECT_EQ(blobs[0]->mobId, Blobby::MobFromHead);
    EXPECT_FALSE(blobs[0]->gettingUp);
}

// A head in mid-air meets a wall: it turns back at the same speed and falls from rest.
TEST(BlobbyHeadLanding, TurnsBackAtAWallAndFallsFromRest) {
    Arena arena(Room());
    arena.PlaceBody(16, 144);
    arena.Wall({320, 60, 16, 80});
    BlobbyHead* head = arena.Place(BlobbyHead({300, 80}, {12, -2}, nullptr));
    ASSERT_NE(head, nullptr);
    arena.sim.RunUntil([&] { return head->velocity.x < 0; }, 1.0f, 20);
    EXPECT_FLOAT_EQ(head->velocity.x, -12);
    EXPECT_FLOAT_EQ(head->velocity.y, 0);
    EXPECT_FALSE(head->IsDead());
}

TEST(BlobbyHeadHit, ThePlayersHitDestroysItAndOthersDoNot) {
    Arena arena(Room());
    Player* body = arena.PlaceBody(16, 144);
    BlobbyHead* head = arena.Place(BlobbyHead({300, 40}, {0, 0}, nullptr));
    ASSERT_NE(head, nullptr);
    GameObject other;
    head->NotifyDamage(&other, 5);
    EXPECT_FALSE(head->IsDead());
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 0);
    head->NotifyDamage(body, 1);
    EXPECT_TRUE(head->IsDead());
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit7.wav"), 1);
    EXPECT_EQ(arena.Particles("fx explosao peq.png").size(), 1u);
}

TEST(BlobbyHeadHit, HurtsThePlayerItOverlapsByFour) {
    Arena arena(Room());
    Player* body = arena.PlaceBody(300, 144);
    BlobbyHead* head = arena.Place(BlobbyHead({300, 140}, {0, 0}, nullptr));
    ASSERT_NE(head, nullptr);
    const int before = body->hp;
    head->Update(0.1f);
    EXPECT_EQ(before - body->hp, 4);
}

// The whole cycle on the real loop: a hatched blob gets up, walks, sees the dog, throws
// its head (its body gone), and the head lands as a new blob of the same line.
TEST(BlobbyLife, GetsUpThrowsAndComesBackAsABlobWhereTheHeadLands) {
    Arena arena(Room());
    Player* body = arena.PlaceBody(100, 144);
    GameObject owner;
    Blobby* blob = arena.Place(Blobby(200, 156, Blobby::MobHatched, &owner));
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(blob->gettingUp);
    EXPECT_EQ(blob->row, 1);
    bool threw = false;
    for (int i = 0; i < 400 && !threw; ++i) {
        body->invulnTimer = 1e6f;
        arena.sim.Frame({}, 0.2f);
        threw = !arena.sim.Live<BlobbyHead>().empty();
    }
    ASSERT_TRUE(threw);
    EXPECT_EQ(arena.sim.Live<BlobbyHead>().front()->owner, &owner);
    ASSERT_TRUE(arena.sim.RunUntil([&] { return blob->IsDead(); }, 0.2f, 5));
    ASSERT_TRUE(arena.sim.RunUntil([&] { return !arena.sim.Live<Blobby>().empty(); }, 0.2f, 60));
    Blobby* grown = arena.sim.Live<Blobby>().front();
    EXPECT_EQ(grown->owner, &owner);
    EXPECT_EQ(grown->mobId, Blobby::MobFromHead);
    // The head went left toward the dog.
    EXPECT_LT(grown->box.x, 200);
}

}  // namespace
