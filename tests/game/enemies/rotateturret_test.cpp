// The wall gun: its box and shot per wall side and barrel step, the sweep of its barrel
// through the real loop, a side that outlives the combo freeze, a side it does not know,
// and what a slash or a dash does to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/rotateturret.h"
#include "game/enemies/shuriken.h"
#include "game/save/score.h"
#include "spawnwatch.h"
#include "support/arena.h"
#include "support/enemysim.h"

namespace {

using testkit::Arena;

// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and pools for the wall guns and their blades.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("RotateTurret", 8)
        .Pool("Shuriken", 40)
        .Art("fx explosao peq.png", 8, 8, kArt);
}

// The map cell the turrets hang in.
constexpr float kCellX = 64;
constexpr float kCellY = 48;

struct ShotCase {
    int side;
    int aim;
    GenericPoint<float> spawn;
    GenericPoint<float> velocity;
};

std::string Name(const ShotCase& c) { return "side" + std::to_string(c.side) + "aim" + std::to_string(c.aim); }

// Spawn points from the cell (64, 48): the box centre is (72, 51.5) on the ceiling,
// (75.5, 56) on the right-hand wall, (72, 59.5) on the floor and (67.5, 56) on the left.
const ShotCase kShots[] = {
    {0, 0, {70, 40.5f}, {-14, 0}}, {0, 1, {70, 40.5f}, {-7, 7}},  {0, 2, {70, 40.5f}, {0, 14}},
    {0, 3, {70, 40.5f}, {7, 7}},   {0, 4, {70, 40.5f}, {14, 0}},  {1, 0, {75.5f, 47}, {0, -14}},
    {1, 1, {75.5f, 47}, {-7, -7}}, {1, 2, {75.5f, 47}, {-14, 0}}, {1, 3, {75.5f, 47}, {-7, 7}},
    {1, 4, {75.5f, 47}, {0, 14}},  {2, 0, {70, 51.5f}, {14, 0}},  {2, 1, {70, 51.5f}, {7, -7}},
    {2, 2, {70, 51.5f}, {0, -14}}, {2, 3, {70, 51.5f}, {-7, -7}}, {2, 4, {70, 51.5f}, {-14, 0}},
    {3, 0, {62.5f, 47}, {0, 14}},  {3, 1, {62.5f, 47}, {7, 7}},   {3, 2, {62.5f, 47}, {14, 0}},
    {3, 3, {62.5f, 47}, {7, -7}},  {3, 4, {62.5f, 47}, {0, -14}},
};

class WallTurretShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(WallTurretShot, LeavesFromTheSidesMuzzleAlongTheBarrel) {
    const ShotCase& c = GetParam();
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, c.side));
    ASSERT_NE(turret, nullptr);
    turret->aim = c.aim;
    EXPECT_TRUE(turret->OnAttack());
    auto shots = arena.sim.Live<Shuriken>();
    ASSERT_EQ(shots.size(), 1u);
    const Shuriken& shot = *shots.front();
    EXPECT_FLOAT_EQ(shot.spawnPoint.x, c.spawn.x);
    EXPECT_FLOAT_EQ(shot.spawnPoint.y, c.spawn.y);
    EXPECT_FLOAT_EQ(shot.direction.x, c.velocity.x);
    EXPECT_FLOAT_EQ(shot.direction.y, c.velocity.y);
    // A plain shot: its 5 x 5 box lies 8 below the point, and it costs the player 2.
    EXPECT_TRUE(shot.plainShot);
    EXPECT_FLOAT_EQ(shot.box.y, c.spawn.y + 8);
    EXPECT_EQ(shot.shooter, turret);
    EXPECT_EQ(turret->state, RotateTurret::StateTurning);
}

INSTANTIATE_TEST_SUITE_P(EverySideAndAim, WallTurretShot, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return Name(info.param); });

struct BoxCase {
    int side;
    GenericRect<float> box;
    int drawOffsetX;
    int drawOffsetY;
};

class WallTurretBox : public ::testing::TestWithParam<BoxCase> {};

// The box lies against the wall; the draw offsets put the 16 x 16 cell at the map cell.
TEST_P(WallTurretBox, LiesAgainstItsWall) {
    const BoxCase& c = GetParam();
    RotateTurret turret(kCellX, kCellY, 10, c.side);
    EXPECT_EQ(turret.box, c.box);
    EXPECT_EQ(turret.box.x - static_cast<float>(turret.drawOffsetX), kCellX);
    EXPECT_EQ(turret.drawOffsetX, c.drawOffsetX);
    EXPECT_EQ(turret.drawOffsetY, c.drawOffsetY);
    EXPECT_EQ(turret.hp, 1);
    EXPECT_TRUE(turret.noClip);
    EXPECT_TRUE(turret.hurtsOnContact);
}

INSTANTIATE_TEST_SUITE_P(EverySide, WallTurretBox,
                         ::testing::Values(BoxCase{0, {64, 48, 16, 7}, 0, 0}, BoxCase{1, {72, 48, 7, 16}, 8, 0},
                                           BoxCase{2, {64, 56, 16, 7}, 0, 8}, BoxCase{3, {64, 48, 7, 16}, 0, 0},
                                           // Unknown sides take the ceiling's box.
                                           BoxCase{7, {64, 48, 16, 7}, 0, 0}, BoxCase{-1, {64, 48, 16, 7}, 0, 0}),
                         [](const auto& info) {
                             const int side = info.param.side;
                             return side < 0 ? std::string("sideMinus1") : "side" + std::to_string(side);
                         });

// What the turret fired while the loop ran: the time and the barrel step of each shot.
struct Fired {
    float time;
    int aim;
    GenericPoint<float> velocity;
};

std::vector<Fired> RunAndWatch(Arena& arena, RotateTurret* turret, int frames, float& clock) {
    std::vector<Fired> fired;
    SpawnWatch<Shuriken> watch;
    watch.New(arena.sim);
    // The dog is left unhurt by the shots that reach it.
    arena.sim.Body()->invulnTimer = 1e6f;
    for (int i = 0; i < frames; ++i) {
        arena.sim.Frame();
        clock += 1;
        for (Shuriken* shot : watch.New(arena.sim))
            if (shot->shooter == turret) fired.push_back({clock, turret->aim, shot->direction});
    }
    return fired;
}

TEST(WallTurretSweep, StepsTheBarrelBackAndForthAndFiresEveryTenUnits) {
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, 0));
    ASSERT_NE(turret, nullptr);
    float clock = 0;
    const std::vector<Fired> fired = RunAndWatch(arena, turret, 110, clock);
    const std::vector<int> aims = {1, 2, 3, 4, 3, 2, 1, 0, 1, 2};
    ASSERT_EQ(fired.size(), aims.size());
    for (size_t i = 0; i < aims.size(); ++i) {
        EXPECT_EQ(fired[i].aim, aims[i]) << "shot " << i;
        EXPECT_FLOAT_EQ(fired[i].time, 14.0f + 10.0f * static_cast<float>(i)) << "shot " << i;
    }
    // The body shows the barrel.
    EXPECT_EQ(turret->frame, turret->aim);
}

// The combo freeze puts every monster on its idle row 0; a floor turret still fires
// upwards afterwards and draws its own row again.
TEST(WallTurretSweep, KeepsItsSideThroughTheComboFreeze) {
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, 2));
    ASSERT_NE(turret, nullptr);
    testkit::HoldCombo(8);
    turret->Update(1.0f);
    testkit::HoldCombo(0);
    EXPECT_EQ(turret->row, 0);
    float clock = 0;
    const std::vector<Fired> fired = RunAndWatch(arena, turret, 16, clock);
    ASSERT_EQ(fired.size(), 1u);
    // The floor's aim 1 goes up and right; the ceiling's would go down and left.
    EXPECT_FLOAT_EQ(fired[0].velocity.x, 7);
    EXPECT_FLOAT_EQ(fired[0].velocity.y, -7);
    EXPECT_EQ(turret->row, 2);
    EXPECT_EQ(turret->wallSide, 2);
}

TEST(WallTurretSweep, AnUnknownSideFiresNothingAndIsReportedOnce) {
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, 7));
    ASSERT_NE(turret, nullptr);
    float clock = 0;
    const std::vector<Fired> fired = RunAndWatch(arena, turret, 60, clock);
    EXPECT_TRUE(fired.empty());
    // It still sweeps, and its row stays beyond the sheet's four.
    EXPECT_NE(turret->aim, 0);
    EXPECT_EQ(turret->row, 7);
    EXPECT_EQ(arena.sim.log.CountMentions("Wall side 7 is not one of 0 to 3"), 1);
}

TEST(WallTurretHits, ASlashDestroysItWithABurstAndTenPoints) {
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, 0));
    ASSERT_NE(turret, nullptr);
    const auto before = g_score.GetLocalScore();
    turret->NotifyDamage(arena.sim.Body(), 1);
    EXPECT_TRUE(turret->IsDead());
    EXPECT_EQ(arena.sim.record.Played("tolvanu:porrada.wav"), 1);
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    // The small burst about the centre (72, 51.5), and no remains.
    const auto bursts = arena.Particles("fx explosao peq.png");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(bursts[0]->box.x, 68);
    EXPECT_FLOAT_EQ(bursts[0]->box.y, 47);
    EXPECT_TRUE(arena.sim.Live<HalfDead>().empty());
}

TEST(WallTurretHits, ADashOnlySounds) {
    Arena arena(Range());
    RotateTurret* turret = arena.Place(RotateTurret(kCellX, kCellY, 10, 0));
    ASSERT_NE(turret, nullptr);
    turret->NotifyDamage(arena.sim.Body(), kCounterHit);
    EXPECT_FALSE(turret->IsDead());
    EXPECT_EQ(arena.sim.record.Played("tolvanu:porrada.wav"), 1);
    EXPECT_TRUE(arena.Particles("fx explosao peq.png").empty());
}

}  // namespace
