// The jet-pack boss's bomb and laser: the bomb's fall, landing, fuse and fire column,
// the beam's frames, and whom each hurts, where and when.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "game/bosses/blastbomb.h"
#include "game/bosses/lazor.h"
#include "game/level/gamelevel.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

// The floor's top: the room's bottom row is wall.
constexpr float kFloorY = 176;

testkit::ArenaPlan Range() {
    return testkit::ArenaPlan().Floor().Player().WideCamera().Pool("BlastBomb", 10).Pool("Lazor", 2);
}

// The body far from the test's boxes, unhurt, with hit points to spare.
Player* Aside(Arena& arena) {
    Player* body = arena.PlaceBody(2000, -500);
    body->hp = 50;
    return body;
}

// The dog's loss of hit points over one update of the shot, fully vulnerable at (x, y).
template <class Shot>
int LossAt(Arena& arena, Shot* shot, float x, float y) {
    Player* body = arena.PlaceBody(x, y);
    body->hp = 50;
    shot->Update(0.01f);
    return 50 - body->hp;
}

TEST(BlastBomb, IsBuiltAsTheBoss_DropsIt) {
    const BlastBomb bomb(100, 40, nullptr, 15.0f);
    EXPECT_EQ(bomb.box, (GenericRect<float>{100, 40, 8, 16}));
    EXPECT_FALSE(bomb.solid);
    EXPECT_FALSE(bomb.screenBound);
    EXPECT_FLOAT_EQ(bomb.range, 800);
    EXPECT_EQ(bomb.phase, BlastBomb::BombFalling);
    EXPECT_FLOAT_EQ(bomb.fuse, 15.0f);
    EXPECT_FLOAT_EQ(bomb.frameTimer, 0.7f);
    EXPECT_EQ(bomb.owner, nullptr);
    BlastBomb prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_EQ(Types::NameOf<BlastBomb>(), "9BlastBomb");
}

// Falls at 12 a unit, lands on the floor, shows four landing frames of 0.7, burns its
// fuse unseen, erupts with "tolvanu:echo2.wav" and is dead after the column's twelfth
// frame, at any frame time.
TEST(BlastBomb, FallsLandsBurnsItsFuseAndErupts) {
    for (float dt : {0.05f, 0.25f, 1.2f}) {
        SCOPED_TRACE(dt);
        Arena arena(Range());
        Aside(arena);
        BlastBomb* bomb = arena.Place(BlastBomb(100, 40, nullptr, 15.0f));
        ASSERT_NE(bomb, nullptr);
        bomb->Update(dt);
        EXPECT_FLOAT_EQ(bomb->box.y, 40 + 12 * dt);
        float t = dt;
        while (bomb->phase == BlastBomb::BombFalling && t < 20) {
            bomb->Update(dt);
            t += dt;
        }
        ASSERT_EQ(bomb->phase, BlastBomb::BombLanded);
        EXPECT_TRUE(bomb->landed);
        // The collision step stops it within one fall step of the floor.
        EXPECT_LE(bomb->box.y + bomb->box.h, kFloorY);
        EXPECT_GE(bomb->box.y + bomb->box.h, kFloorY - 12 * dt - 0.5f);
        std::vector<int> landingFrames;
        while (bomb->phase == BlastBomb::BombLanded) {
            if (landingFrames.empty() || landingFrames.back() != bomb->frame) landingFrames.push_back(bomb->frame);
            bomb->Update(dt);
        }
        EXPECT_EQ(landingFrames, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(bomb->phase, BlastBomb::BombFuse);
        const float landedY = bomb->box.y;
        arena.sim.record.Clear();
        float fuse = 0;
        while (bomb->phase == BlastBomb::BombFuse) {
            bomb->Update(dt);
            fuse += dt;
        }
        EXPECT_NEAR(fuse, 15.0f, dt + 1e-3f);
        EXPECT_EQ(arena.sim.record.Played("tolvanu:echo2.wav"), 1);
        EXPECT_EQ(bomb->blastRect, (GenericRect<float>{100, landedY - 47, 16, 64}));
        int updates = 0;
        while (!bomb->IsDead() && updates < 1000) {
            bomb->Update(dt);
            ++updates;
        }
        EXPECT_TRUE(bomb->IsDead());
        EXPECT_EQ(bomb->frame, 12);
        EXPECT_EQ(bomb->box.y, landedY) << "it never moves again once landed";
    }
}

// Over a gap it falls for good, never seen, and dies by its range.
TEST(BlastBomb, OverAGapFallsUnseenAndDiesByRange) {
    Arena arena(Range());
    Aside(arena);
    // Above the room's floor there is nothing but it; put the bomb beyond the room.
    BlastBomb* bomb = arena.Place(BlastBomb(-400, 40, nullptr, 15.0f));
    int updates = 0;
    while (!bomb->IsDead() && updates < 2000) {
        bomb->Update(0.5f);
        EXPECT_EQ(bomb->phase, BlastBomb::BombFalling);
        ++updates;
    }
    EXPECT_TRUE(bomb->IsDead());
    EXPECT_NEAR(bomb->box.y - 40, 792, 6.1f);
}

// A fuse of 0 or less erupts in the first update after the landing animation.
TEST(BlastBomb, AnEmptyFuseEruptsAtOnce) {
    for (float fuse : {0.0f, -3.0f}) {
        Arena arena(Range());
        Aside(arena);
        BlastBomb* bomb = arena.Place(BlastBomb(100, kFloorY - 16, nullptr, fuse));
        while (bomb->phase != BlastBomb::BombFuse) bomb->Update(0.1f);
        bomb->Update(0.1f);
        EXPECT_EQ(bomb->phase, BlastBomb::BombBlast) << fuse;
    }
}

struct ColumnCase {
    float dx;  // the body's x from the bomb's
    int frame;
    bool hurt;
};

class BlastColumn : public ::testing::TestWithParam<ColumnCase> {};

// The column hurts for 6 in frames 2 to 7 only; touching its right edge counts.
TEST_P(BlastColumn, HurtsInItsMiddleFramesWhereItStands) {
    const ColumnCase& c = GetParam();
    Arena arena(Range());
    Aside(arena);
    BlastBomb* bomb = arena.Place(BlastBomb(100, kFloorY - 16, nullptr, 0.0f));
    while (bomb->phase != BlastBomb::BombBlast) bomb->Update(0.1f);
    bomb->frame = c.frame;
    bomb->frameTimer = 0.5f;
    EXPECT_EQ(LossAt(arena, bomb, 100 + c.dx, kFloorY - 40), c.hurt ? 6 : 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, BlastColumn,
                         ::testing::Values(ColumnCase{0, 0, false}, ColumnCase{0, 1, false}, ColumnCase{0, 2, true},
                                           ColumnCase{0, 7, true}, ColumnCase{0, 8, false}, ColumnCase{0, 11, false},
                                           ColumnCase{16, 4, true}, ColumnCase{17, 4, false}));

// With no body in the level the column and the beam burn on and hurt no one.
TEST(BlastShots, BurnOnWithNoBodyInTheLevel) {
    Arena arena(Range());
    Aside(arena);
    BlastBomb* bomb = arena.Place(BlastBomb(100, kFloorY - 16, nullptr, 0.0f));
    Lazor* beam = arena.Place(Lazor(100, 100, nullptr, 0, 10.0f));
    GenericPlayer* body = GameLevel::PlayerInstance;
    GameLevel::PlayerInstance = nullptr;
    for (int i = 0; i < 200; ++i) {
        bomb->Update(0.2f);
        beam->Update(0.2f);
    }
    GameLevel::PlayerInstance = body;
    EXPECT_TRUE(bomb->IsDead());
    EXPECT_TRUE(beam->IsDead());
}

TEST(BlastShots, HitsOnThemDoNothing) {
    Arena arena(Range());
    BlastBomb* bomb = arena.Place(BlastBomb(100, 40, nullptr, 15.0f));
    Lazor* beam = arena.Place(Lazor(100, 100, nullptr, 1, 10.0f));
    const BlastBomb bombBefore = *bomb;
    bomb->NotifyDamage(arena.Body(), 5);
    beam->NotifyDamage(arena.Body(), 5);
    EXPECT_FALSE(bomb->IsDead());
    EXPECT_FALSE(beam->IsDead());
    EXPECT_EQ(bomb->box, bombBefore.box);
    EXPECT_EQ(bomb->phase, bombBefore.phase);
}

TEST(Lazor, IsBuiltAtItsMuzzleFacingEitherWay) {
    const Lazor left(500, 120, nullptr, 1, 10.0f);
    EXPECT_EQ(left.hitRect, (GenericRect<float>{276, 120, 256, 10}));
    EXPECT_EQ(left.box, (GenericRect<float>{500, 120, 256, 12}));
    const Lazor right(500, 120, nullptr, 0, 10.0f);
    EXPECT_EQ(right.hitRect, (GenericRect<float>{500, 120, 256, 10}));
    EXPECT_EQ(right.segments, 8);
    EXPECT_FALSE(right.screenBound);
    EXPECT_TRUE(Lazor().IsDead());
    EXPECT_EQ(Types::NameOf<Lazor>(), "5Lazor");
}

// Ten frames of 0.7: it hurts for 7 in frames 3 to 8 and is dead in the update that
// would show frame 10.
TEST(Lazor, ShowsTenFramesAndHurtsInTheMiddleSix) {
    for (float dt : {0.05f, 0.35f, 1.2f}) {
        SCOPED_TRACE(dt);
        Arena arena(Range());
        Lazor* beam = arena.Place(Lazor(100, 100, nullptr, 0, 10.0f));
        std::vector<int> frames;
        std::vector<int> hurtFrames;
        float t = 0;
        while (!beam->IsDead() && t < 20) {
            Player* body = arena.PlaceBody(200, 96);
            body->hp = 50;
            beam->Update(dt);
            t += dt;
            if (beam->IsDead()) break;
            if (frames.empty() || frames.back() != beam->frame) frames.push_back(beam->frame);
            if (body->hp < 50) {
                EXPECT_EQ(50 - body->hp, 7);
                if (hurtFrames.empty() || hurtFrames.back() != beam->frame) hurtFrames.push_back(beam->frame);
            }
        }
        EXPECT_TRUE(beam->IsDead());
        // A frame lasts 0.7, and at least one update.
        if (dt <= 0.7f)
            EXPECT_NEAR(t, 7.0f, dt + 1e-3f);
        else
            EXPECT_NEAR(t, 11 * dt, 1e-3f);
        EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(hurtFrames, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    }
}

struct BeamCase {
    int facing;
    float x;  // the body's box x (8 wide)
    bool hurt;
};

class LazorReach : public ::testing::TestWithParam<BeamCase> {};

// From x 500: facing left it reaches 276 to 532, facing right 500 to 756; touching
// edges count (the cases give the body's right edge).
TEST_P(LazorReach, HurtsAlongItsWholeLength) {
    const BeamCase& c = GetParam();
    Arena arena(Range());
    Lazor* beam = arena.Place(Lazor(500, 100, nullptr, c.facing, 10.0f));
    beam->frame = 5;
    beam->frameTimer = 0.5f;
    const float w = arena.Body()->box.w;
    EXPECT_EQ(LossAt(arena, beam, c.x - w, 96), c.hurt ? 7 : 0) << "right edge at " << c.x;
}

INSTANTIATE_TEST_SUITE_P(Edges, LazorReach,
                         ::testing::Values(BeamCase{1, 276, true}, BeamCase{1, 275.9f, false}, BeamCase{0, 500, true},
                                           BeamCase{0, 499.9f, false}, BeamCase{0, 764, true},
                                           BeamCase{0, 764.1f, false}, BeamCase{1, 540, true},
                                           BeamCase{1, 540.1f, false}));

// The beam's cells from the muzzle outwards, four above its hit rectangle.
TEST(BlastShots, TheBeamDrawsItsCellsFromTheMuzzleOutwards) {
    Arena arena(Range());
    constexpr uint32_t kMuzzle = testkit::Pack(200, 0, 0);
    constexpr uint32_t kSegment = testkit::Pack(0, 0, 200);
    Sprite muzzle = arena.Sheet("muzzle", 32, 16, {std::vector<uint32_t>(10, kMuzzle)});
    Sprite segment = arena.Sheet("segment", 32, 16, {std::vector<uint32_t>(10, kSegment)});
    for (int facing : {0, 1}) {
        SCOPED_TRACE(facing);
        testkit::ScreenTarget screen;
        Lazor* beam = arena.Place(Lazor(60, 50, nullptr, facing, 10.0f));
        beam->sprite = muzzle;
        beam->beamSprite = segment;
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
        screen.Clear();
        beam->Render();
        EXPECT_EQ(screen.Pixel(60, 46), kMuzzle);
        EXPECT_EQ(screen.Pixel(91, 61), kMuzzle);
        EXPECT_NE(screen.Pixel(60, 45), kMuzzle) << "nothing above the cell";
        const int ahead = facing == 0 ? 92 : 59;
        EXPECT_EQ(screen.Pixel(ahead, 50), kSegment);
        EXPECT_EQ(screen.Pixel(facing == 0 ? 59 : 92, 50), screen.Pixel(0, 0)) << "nothing behind the muzzle";
        beam->Kill();
    }
}

}  // namespace
