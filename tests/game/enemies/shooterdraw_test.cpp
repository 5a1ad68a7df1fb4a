// What the shooters draw, read back from a 160 x 144 target: sheets whose cells are
// filled with colours that encode their row and column (and, where mirroring matters,
// a left half unlike the right) show which cell lands where. No palette replaces them.
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/enemies/rotateturret.h"
#include "game/enemies/succinator.h"
#include "game/enemies/turret.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

// A room of 30 x 11 cells with a floor along its bottom; the shooters drawn are the test's own.
testkit::ArenaPlan Range() { return testkit::ArenaPlan().Size(30, 11).Floor(); }

using testkit::Pack;
constexpr uint32_t kClear = Pack(0, 0, 0);

// The colour of a cell's half: red counts the column, green the row, blue the half.
uint32_t CellColour(int row, int column, bool rightHalf = false) {
    return Pack(30 + 20 * static_cast<uint32_t>(column), 30 + 40 * static_cast<uint32_t>(row), rightHalf ? 90 : 210);
}

// A sheet of rows x columns cells of w x h; halves differ only when `halves` is set.
std::vector<uint32_t> CodedSheet(int rows, int columns, int w, int h, bool halves) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < rows * h; ++y)
        for (int x = 0; x < columns * w; ++x) pixels.push_back(CellColour(y / h, x / w, halves && x % w >= w / 2));
    return pixels;
}

class ShooterDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        screen.emplace();
        ASSERT_NE(screen->renderer, nullptr);
    }
    void TearDown() override { screen.reset(); }

    Sprite Sheet(const std::string& name, int rows, int columns, int w, int h, bool halves, int frames = 1) {
        return arena.sim.Picture(name, columns * w, rows * h, CodedSheet(rows, columns, w, h, halves), frames);
    }
    void Draw(Monster& monster) {
        screen->Clear();
        monster.Render();
    }
    uint32_t Pixel(int x, int y) { return screen->Pixel(x, y); }

    Arena arena{Range()};
    std::optional<testkit::ScreenTarget> screen;
};

// Built in the floor cell (48, 144): facing right the body's corner is (50, 117), facing
// left (42, 117), and the sheet is mirrored. A new turret shows row 1, column 0. The
// target ends at row 143, above the cell's last row.
TEST_F(ShooterDrawing, TheHeavyGunIsMirroredFacingLeft) {
    for (const int facing : {0, 1}) {
        Turret turret(48, 144, facing, 5 + facing);
        turret.body = Sheet("turret.png", 3, 9, 32, 32, true);
        Draw(turret);
        const int left = facing == 0 ? 50 : 42;
        EXPECT_EQ(Pixel(left, 117), CellColour(1, 0, facing == 1)) << facing;
        EXPECT_EQ(Pixel(left + 31, 143), CellColour(1, 0, facing == 0)) << facing;
        EXPECT_EQ(Pixel(left - 1, 117), kClear) << facing;
        EXPECT_EQ(Pixel(left, 116), kClear) << facing;
    }
}

// Whatever its side, the wall gun's 16 x 16 cell (row = side, column = aim) covers the
// map cell (64, 48) exactly.
TEST_F(ShooterDrawing, TheWallGunDrawsItsSidesCellAtItsMapCell) {
    for (int side = 0; side < 4; ++side) {
        RotateTurret turret(64, 48, 10, side);
        turret.body = Sheet("wallie.png", 4, 5, 16, 16, false);
        turret.aim = 2;
        float vx = 0;
        float vy = 0;
        turret.attackCooldown = 5;
        turret.MyBehavior(0, vx, vy);
        Draw(turret);
        EXPECT_EQ(Pixel(64, 48), CellColour(side, 2)) << side;
        EXPECT_EQ(Pixel(79, 63), CellColour(side, 2)) << side;
        EXPECT_EQ(Pixel(63, 48), kClear) << side;
        EXPECT_EQ(Pixel(80, 63), kClear) << side;
        EXPECT_EQ(Pixel(64, 64), kClear) << side;
        EXPECT_EQ(Pixel(64, 47), kClear) << side;
    }
}

struct OverlayCase {
    int facing;
    bool spits;
    // The overlay's corner: box x + 34 facing right, box x - 46 facing left; y box y - 11.
    int x;
};

class SuccinatorOverlay : public ShooterDrawing, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(SuccinatorOverlay, DrawsTheConeBesideTheBoxWhileActive) {
    const OverlayCase& c = GetParam();
    Succinator creature(60, 100, c.facing, c.spits, 16);
    creature.body = Sprite();
    creature.effect = Sheet("fx succinator.png", 2, 10, 32, 32, true, 10);
    creature.effect.SetGrid(32, 32);
    creature.effect.SetFrame(0, c.spits ? 1 : 0);
    const int row = c.spits ? 1 : 0;
    Draw(creature);
    EXPECT_EQ(Pixel(c.x, 73), kClear) << "drawn while not active";
    creature.effectAlways = true;
    Draw(creature);
    const bool mirrored = c.facing == 1;
    EXPECT_EQ(Pixel(c.x, 73), CellColour(row, 0, mirrored));
    EXPECT_EQ(Pixel(c.x + 31, 104), CellColour(row, 0, !mirrored));
    EXPECT_EQ(Pixel(c.x - 1, 73), kClear);
    EXPECT_EQ(Pixel(c.x + 32, 73), kClear);
    EXPECT_EQ(Pixel(c.x, 72), kClear);
}

INSTANTIATE_TEST_SUITE_P(KindsAndFacings, SuccinatorOverlay,
                         ::testing::Values(OverlayCase{0, false, 98}, OverlayCase{0, true, 98},
                                           OverlayCase{1, false, 14}, OverlayCase{1, true, 14}),
                         [](const auto& info) {
                             return std::string(info.param.facing == 0 ? "right" : "left") +
                                    (info.param.spits ? "Spits" : "Swallows");
                         });

}  // namespace
