// The standing bomber: the reach and the side it turns to, the wind-up, hold and throw
// through the real loop, the bomb it drops when hit, its death by a blast or by
// slashes, a blast on a bomber already dead, and the throw that a combo freeze stops.
#include <gtest/gtest.h>

#include <vector>

#include "game/counterhit.h"
#include "game/enemies/bomb.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/stillbomber.h"
#include "game/save/score.h"
#include "objects/collision.h"
#include "spawnwatch.h"
#include "support/arena.h"
#include "support/enemysim.h"

namespace {

using testkit::Arena;

// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and pools for the bombers and their bombs.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("StillBomber", 8)
        .Pool("Bomb", 10)
        .Art("fx explosao big.png", 8, 8, kArt);
}

// On the floor: the box (50, 128, 9, 20), centred at (54.5, 138).
constexpr float kCellX = 48;
constexpr float kCellY = 144;

class BomberTest : public ::testing::Test {
protected:
    void SetUp() override {
        bomber = arena.Place(StillBomber(kCellX, kCellY, 14));
        ASSERT_NE(bomber, nullptr);
        ASSERT_EQ(bomber->box, (GenericRect<float>{50, 128, 9, 20}));
        body = arena.sim.Body();
        ASSERT_NE(body, nullptr);
    }
    void Behave(float dt = 0.1f) {
        float vx = 0;
        float vy = 0;
        bomber->MyBehavior(dt, vx, vy);
    }
    // The bomber's own bombs, the newest last.
    std::vector<Bomb*> Bombs() {
        std::vector<Bomb*> own;
        for (Bomb* bomb : arena.sim.Live<Bomb>())
            if (bomb->shooter == bomber) own.push_back(bomb);
        return own;
    }

    Arena arena{Range()};
    StillBomber* bomber = nullptr;
    Player* body = nullptr;
};

TEST_F(BomberTest, WindsUpWithThePlayerAt146AndNotAt146AndAHalf) {
    bomber->attackCooldown = 0;
    arena.PlaceBody(54.5f + 146.5f - 4, 130);
    Behave();
    EXPECT_EQ(bomber->row, 0);
    arena.PlaceBody(54.5f + 146 - 4, 130);
    Behave();
    EXPECT_EQ(bomber->row, 1);
    EXPECT_EQ(bomber->frameCount, 5);
    EXPECT_FLOAT_EQ(bomber->attackCooldown, 20);
    EXPECT_FLOAT_EQ(bomber->behaviourTimer, 8);
    EXPECT_EQ(bomber->state, StillBomber::StateWatching);
}

struct SideCase {
    float playerX;
    int facing;
    int drawOffsetX;
};

class BomberSide : public BomberTest, public ::testing::WithParamInterface<SideCase> {};

// Turned once, at the wind-up's start; an even x counts as the player on the right.
TEST_P(BomberSide, FacesThePlayerWhenTheWindUpStarts) {
    bomber->attackCooldown = 0;
    arena.PlaceBody(GetParam().playerX, 130);
    Behave();
    EXPECT_EQ(bomber->facing, GetParam().facing);
    EXPECT_EQ(bomber->drawOffsetX, GetParam().drawOffsetX);
}

INSTANTIATE_TEST_SUITE_P(Sides, BomberSide,
                         ::testing::Values(SideCase{49.5f, 1, 14}, SideCase{50, 0, 9}, SideCase{120, 0, 9}),
                         [](const auto& info) {
                             return "x" + std::to_string(static_cast<int>(info.param.playerX * 10));
                         });

// With the dog in reach from the start: no wind-up in the first 10 units, then 4.0 of
// wind-up, 8.0 of hold, the throw at (-6, -11.5) towards the dog and 3.2 of throw. The
// loop steps each animation frame in whole frames of dt: each may end up to one dt late.
TEST_F(BomberTest, KeepsItsTimelineThroughTheLoop) {
    body->invulnTimer = 1e6f;
    SpawnWatch<Bomb> watch;
    float clock = 0, windUp = -1, hold = -1, thrown = -1, standing = -1;
    Bomb* bomb = nullptr;
    constexpr float dt = 0.1f;
    for (int i = 0; i < 300 && standing < 0; ++i) {
        arena.sim.Frame({}, dt);
        clock += dt;
        if (windUp < 0 && bomber->row == 1) windUp = clock;
        if (hold < 0 && bomber->state == StillBomber::StateHolding) hold = clock;
        for (Bomb* fresh : watch.New(arena.sim)) {
            bomb = fresh;
            thrown = clock;
        }
        if (thrown > 0 && standing < 0 && bomber->row == 0) standing = clock;
    }
    EXPECT_NEAR(windUp, 10, dt + 0.01f);
    EXPECT_NEAR(hold - windUp, 4.0f + 2.5f * dt, 2.5f * dt + 0.01f);
    EXPECT_NEAR(thrown - hold, 8.0f, dt + 0.01f);
    EXPECT_NEAR(standing - thrown, 3.2f + 2 * dt, 2 * dt + 0.01f);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->shooter, bomber);
    EXPECT_EQ(bomb->owner, nullptr);
    EXPECT_FLOAT_EQ(bomb->throwVelocity.x, -6);
    EXPECT_EQ(Bombs().size(), 1u);
    // Set to 10 as the throw ended, then counted down once in the same update.
    EXPECT_NEAR(bomber->attackCooldown, 10 - dt, 1e-4f);
}

TEST_F(BomberTest, ThrowsItsOwnArcFromTheHold) {
    for (const int facing : {1, 0}) {
        bomber->state = StillBomber::StateHolding;
        bomber->behaviourTimer = 0;
        bomber->facing = facing;
        Behave();
        ASSERT_FALSE(Bombs().empty());
        const Bomb* bomb = Bombs().back();
        EXPECT_FLOAT_EQ(bomb->velocity.x, facing == 1 ? -6 : 6);
        EXPECT_FLOAT_EQ(bomb->velocity.y, -11.5f);
        EXPECT_FLOAT_EQ(bomb->spawnPoint.x, 50);
        EXPECT_FLOAT_EQ(bomb->spawnPoint.y, 128);
        EXPECT_EQ(bomber->state, StillBomber::StateThrowing);
        EXPECT_EQ(bomber->row, 2);
    }
}

// Two hits in the wind-up drop one bomb, popping up at (0, -1.5), at the next step.
TEST_F(BomberTest, AHitDuringTheWindUpDropsTheBombOnce) {
    bomber->attackCooldown = 0;
    arena.PlaceBody(120, 130);
    Behave();
    ASSERT_EQ(bomber->row, 1);
    bomber->NotifyDamage(body, 1);
    bomber->NotifyDamage(body, 1);
    EXPECT_EQ(bomber->hp, 1);
    EXPECT_EQ(bomber->state, StillBomber::StateHurt);
    EXPECT_EQ(bomber->row, 3);
    EXPECT_TRUE(Bombs().empty());
    Behave();
    ASSERT_EQ(Bombs().size(), 1u);
    EXPECT_FLOAT_EQ(Bombs()[0]->velocity.x, 0);
    EXPECT_FLOAT_EQ(Bombs()[0]->velocity.y, -1.5f);
    Behave();
    EXPECT_EQ(Bombs().size(), 1u);
}

TEST_F(BomberTest, TheCounterHitThrowsItBackUnhurt) {
    bomber->facing = 1;
    bomber->NotifyDamage(body, kCounterHit);
    EXPECT_EQ(bomber->hp, 3);
    EXPECT_FLOAT_EQ(bomber->knockback, 6.5f);
    EXPECT_FLOAT_EQ(bomber->vy, -8);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:porrada.wav"), 1);
    EXPECT_LE(bomber->hitTimer, 0);
}

TEST_F(BomberTest, ABlastKillsItAtFullHealthInFourBurstsWithoutRemains) {
    const auto before = g_score.GetLocalScore();
    bomber->NotifyDamage(nullptr, StillBomber::kBlast);
    EXPECT_TRUE(bomber->IsDead());
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    EXPECT_TRUE(arena.sim.Live<HalfDead>().empty());
    const auto bursts = arena.Particles("fx explosao big.png");
    ASSERT_EQ(bursts.size(), 4u);
    // A 2 x 2 block: the box's centre less 16, then moved by the box's width and height.
    const float expected[4][2] = {{38, 122}, {47, 122}, {38, 142}, {47, 142}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(bursts[i]->box.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(bursts[i]->box.y, expected[i][1]) << i;
    }
}

TEST_F(BomberTest, SlashesKillItIntoTwoHalves) {
    for (int i = 0; i < 3; ++i) bomber->NotifyDamage(body, 1);
    EXPECT_TRUE(bomber->IsDead());
    EXPECT_TRUE(arena.Particles("fx explosao big.png").empty());
    const auto halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0]->column, 1);
    EXPECT_EQ(halves[1]->column, 0);
    for (const HalfDead* half : halves) {
        EXPECT_EQ(half->row, 7);
        EXPECT_TRUE(half->big);
        EXPECT_FLOAT_EQ(half->box.x, 48);
        EXPECT_FLOAT_EQ(half->box.y, 124);
    }
}

// Killed while its bomb flies, the bomber is not killed again when the bomb blows up
// beside it: no second score, no bursts.
TEST_F(BomberTest, ItsOwnBlastLeavesABomberAlreadyDeadAlone) {
    bomber->state = StillBomber::StateHolding;
    bomber->behaviourTimer = 0;
    Behave();
    ASSERT_EQ(Bombs().size(), 1u);
    Bomb* bomb = Bombs()[0];
    const auto before = g_score.GetLocalScore();
    for (int i = 0; i < 3; ++i) bomber->NotifyDamage(body, 1);
    ASSERT_TRUE(bomber->IsDead());
    ASSERT_TRUE(Collision::Overlaps(bomb->BlastSquare(), bomber->box));
    bomb->NotifyDamage(nullptr, 1);
    bomber->NotifyDamage(bomb, StillBomber::kBlast);
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    // The bomb's own blast, and none of the bomber's four.
    EXPECT_EQ(arena.Particles("fx explosao big.png").size(), 1u);
    EXPECT_EQ(arena.sim.Live<HalfDead>().size(), 2u);
}

// Kept as the game has it: frozen on the throw row by the finisher's last step, the
// bomber waits in its throw state and throws no more until a hit moves it on.
TEST_F(BomberTest, AComboFreezeDuringTheThrowLeavesItStuckUntilHit) {
    body->invulnTimer = 1e6f;
    bomber->state = StillBomber::StateThrowing;
    bomber->row = 2;
    bomber->frameCount = 4;
    testkit::HoldCombo(8);
    bomber->Update(0.1f);
    testkit::HoldCombo(0);
    EXPECT_EQ(bomber->row, 0);
    arena.sim.Frames(400, {}, 0.1f);
    EXPECT_EQ(bomber->state, StillBomber::StateThrowing);
    EXPECT_TRUE(Bombs().empty());
    bomber->NotifyDamage(body, 1);
    // The knockback (0.75) and the hurt pause (5), and not yet the next wind-up's end.
    arena.sim.Frames(70, {}, 0.1f);
    EXPECT_EQ(bomber->state, StillBomber::StateWatching);
}

}  // namespace
