// The death remains: the flight under gravity, the exploding timeline and its bursts,
// standing still out of the update area, the cell drawn, and the catalog's spawner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamerand.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/projectile.h"
#include "support/arena.h"
#include "support/enemysim.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

// The colour of the sheets' stand-ins, which no palette replaces.
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// The remains' room: a floor with the dog near the left and the bursts' sheets.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Floor()
        .Player()
        .WideCamera()
        .Art("fx explosao peq.png", 12, 1, kArt)
        .Art("fx explosao big.png", 14, 1, kArt);
}

std::vector<Particle*> Bursts(const Arena& arena) { return arena.Particles("fx explosao peq.png"); }

TEST(HalfDeadFlight, RisesThreeUpdatesThenFallsAndBurstsAtTheEnd) {
    Arena arena(Range());
    HalfDead* piece = arena.Place(HalfDead(100, 50, {1.5f, -3}, 0, 1, false, false, 0));
    ASSERT_NE(piece, nullptr);
    // y after each update with dt 1.0: the move uses the speed from before gravity.
    const float ys[] = {47, 45, 44, 44, 45, 47, 50, 54, 59, 65};
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Bursts(arena).empty()) << "update " << i;
        piece->Update(1.0f);
        EXPECT_FLOAT_EQ(piece->box.x, 100 + 1.5f * static_cast<float>(i + 1)) << "update " << i;
        EXPECT_FLOAT_EQ(piece->box.y, ys[i]) << "update " << i;
        EXPECT_EQ(piece->IsDead(), i == 9) << "update " << i;
    }
    const std::vector<Particle*> bursts = Bursts(arena);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->box.x, 115);
    EXPECT_EQ(bursts[0]->box.y, 65 + 8);
    // Dead: the pool skips it; an update reaching it anyway does nothing.
    piece->Update(1.0f);
    EXPECT_FLOAT_EQ(piece->box.y, 65);
    EXPECT_EQ(Bursts(arena).size(), 1u);
}

TEST(HalfDeadFlight, PrototypeAndKill) {
    HalfDead prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_TRUE(prototype.Is(Types::Get<HalfDead>()));
    EXPECT_FALSE(prototype.Is(Types::Get<Projectile>()));
    HalfDead piece(0, 0, {0, 0}, 0, 0, false, false, 0);
    EXPECT_FALSE(piece.IsDead());
    EXPECT_EQ(piece.box.w, 0);
    EXPECT_EQ(piece.box.h, 0);
    piece.Kill();
    EXPECT_TRUE(piece.IsDead());
}

// The random source gives a for y and b for x, in turn, for every burst.
int fed[2] = {0, 0};
int turn = 0;
int Fed() { return fed[turn++ % 2]; }

// An exploding piece, updated at dt 1.0: new bursts after each update, and whether it
// has left its corner.
TEST(HalfDeadExploding, BurstsInStepsThenFlies) {
    Arena arena(Range());
    orvik::SetRandSource(Fed);
    HalfDead* piece = arena.Place(HalfDead(100, 50, {2, -1}, 7, 2, true, true, 0));
    size_t seen = 0;
    std::vector<int> news;
    for (int t = 1; t <= 36; ++t) {
        piece->Update(1.0f);
        const size_t now = Bursts(arena).size();
        news.push_back(static_cast<int>(now - seen));
        seen = now;
        if (t < 26) {
            EXPECT_FLOAT_EQ(piece->box.x, 100) << "time " << t;
        }
    }
    orvik::SetRandSource(nullptr);
    std::vector<int> expected(36, 0);
    expected[5 - 1] = expected[8 - 1] = expected[11 - 1] = 1;
    expected[14 - 1] = expected[17 - 1] = expected[20 - 1] = 2;
    expected[26 - 1] = 4;
    // Then a full flight of 10 and its last burst.
    expected[36 - 1] = 1;
    EXPECT_EQ(news, expected);
    EXPECT_TRUE(piece->IsDead());
    EXPECT_FLOAT_EQ(piece->box.x, 100 + 2 * 10);
}

// Where the bursts stand, for the random numbers a (y) and b (x): small ones spread over
// x - 1 .. x + 2, large ones over x - 2 .. x + 3, around the offset point, and lower on
// the big sheet.
struct SpreadCase {
    const char* name;
    bool big;
    int a, b;
    int offset;
    int smallX, smallY;  // the first burst, at step 2
    int largeX, largeY;  // the first of the four, at step 9
};

class HalfDeadSpread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(HalfDeadSpread, AroundTheOffsetPoint) {
    const SpreadCase& c = GetParam();
    Arena arena(Range());
    fed[0] = c.a;
    fed[1] = c.b;
    turn = 0;
    orvik::SetRandSource(Fed);
    HalfDead* piece = arena.Place(HalfDead(100, 50, {0, 0}, 0, 0, c.big, true, c.offset));
    for (int t = 0; t < 5; ++t) piece->Update(1.0f);
    std::vector<Particle*> bursts = Bursts(arena);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->box.x, c.smallX);
    EXPECT_EQ(bursts[0]->box.y, c.smallY);
    for (int t = 5; t < 26; ++t) piece->Update(1.0f);
    orvik::SetRandSource(nullptr);
    bursts = Bursts(arena);
    ASSERT_EQ(bursts.size(), 13u);
    EXPECT_EQ(bursts.back()->box.x, c.largeX);
    EXPECT_EQ(bursts.back()->box.y, c.largeY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HalfDeadSpread,
    ::testing::Values(SpreadCase{"noDraw", false, 0, 0, 0, 102, 58, 103, 58},
                      SpreadCase{"smallDeepest", false, 3, 3, 0, 99, 61, 100, 61},
                      SpreadCase{"bigDeepest", true, 7, 5, 0, 101, 65, 98, 65},
                      SpreadCase{"bigLargeDeepest", true, 11, 5, 0, 101, 58 + 3, 98, 58 + 11},
                      SpreadCase{"offsetEight", false, 0, 0, 8, 110, 58, 111, 58},
                      SpreadCase{"farLeft", true, 0, 0, -190, -88, 58, -87, 58}),
    [](const auto& info) { return std::string(info.param.name); });

// The pool updates remains only inside the camera's update area.
struct AreaCase {
    const char* name;
    float x;
    bool moves;
};

class HalfDeadArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(HalfDeadArea, OutsideTheUpdateAreaItStandsStill) {
    const AreaCase& c = GetParam();
    Arena arena(Range());
    HalfDead* piece = arena.Place(HalfDead(c.x, 20, {1, 0}, 0, 0, false, false, 0));
    arena.sim.Frames(3);
    const GenericRect<int> area = Camera::UpdateArea;
    ASSERT_EQ(c.x >= area.x && c.x <= area.x + area.w, c.moves) << "area x " << area.x << " w " << area.w;
    EXPECT_EQ(piece->box.x != c.x, c.moves);
    EXPECT_EQ(piece->life < 10, c.moves);
}

INSTANTIATE_TEST_SUITE_P(Places, HalfDeadArea,
                         ::testing::Values(AreaCase{"inside", 40, true}, AreaCase{"farRight", 5000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The piece's cell, read back from a sheet whose cells each have their own colour.
struct CellCase {
    const char* name;
    bool big;
    int row, column;
};

class HalfDeadDrawing : public ::testing::TestWithParam<CellCase> {};

TEST_P(HalfDeadDrawing, ItsCellAtItsCorner) {
    const CellCase& c = GetParam();
    Arena arena(Range());
    testkit::ScreenTarget screen;
    const int width = c.big ? 32 : 16;
    std::vector<std::vector<uint32_t>> cells(10, std::vector<uint32_t>(3));
    for (int r = 0; r < 10; ++r)
        for (int k = 0; k < 3; ++k) cells[r][k] = testkit::Pack(20 + 20 * r, 40 + 60 * k, 90);
    HalfDead piece(40.7f, 30.2f, {0, 0}, c.row, c.column, c.big, false, 0);
    piece.sprite = arena.Sheet(c.big ? "big.png" : "small.png", width, 32, cells);
    Camera::pos = GenericRect<int>{10, 5, 160, 144};
    screen.Clear();
    piece.Render();
    const uint32_t colour = cells[c.row][c.column];
    EXPECT_EQ(screen.Pixel(30, 25), colour);
    EXPECT_EQ(screen.Pixel(30 + width - 1, 25 + 31), colour);
    EXPECT_NE(screen.Pixel(30 + width, 25), colour);
    EXPECT_NE(screen.Pixel(30, 25 + 32), colour);
    EXPECT_NE(screen.Pixel(29, 25), colour);
}

INSTANTIATE_TEST_SUITE_P(Cells, HalfDeadDrawing,
                         ::testing::Values(CellCase{"smallRow0Column1", false, 0, 1},
                                           CellCase{"smallRow3Column0", false, 3, 0},
                                           CellCase{"bigRow1Column2", true, 1, 2}, CellCase{"bigRow9Column0", true, 9, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The catalog's spawner hands every argument to the piece.
TEST(HalfDeadCatalog, TheSpawnerPassesEveryArgument) {
    Arena arena(Range());
    levelcatalog::SpawnArgs args;
    args.x = 12.5f;
    args.y = 30;
    args.velocity = {-3, -2};
    args.n0 = 7;
    args.n1 = 2;
    args.flag = true;
    args.exploding = true;
    args.offsetX = -190;
    auto* piece = static_cast<HalfDead*>(levelcatalog::Spawn("HalfDead", args));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->typeId, Types::Get<HalfDead>());
    EXPECT_EQ(piece->box.x, 12.5f);
    EXPECT_EQ(piece->box.y, 30);
    EXPECT_EQ(piece->velocity, (GenericPoint<float>{-3, -2}));
    EXPECT_EQ(piece->row, 7);
    EXPECT_EQ(piece->column, 2);
    EXPECT_TRUE(piece->big);
    EXPECT_TRUE(piece->exploding);
    EXPECT_EQ(piece->burstOffsetX, -190);
    EXPECT_FLOAT_EQ(piece->life, 10);
    EXPECT_FLOAT_EQ(piece->stepTimer, 2);
    EXPECT_EQ(piece->step, 0);
}

}  // namespace
