// What a monster draws, read back pixel by pixel from a 160 x 144 target: the body's
// place and mirroring, the overlay by facing, the hit flash, the combo marker's reach
// and the hook that hides it all. Colours are plain ones that no palette replaces.
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/player/player.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;
using testkit::JournalMonster;

// The combo marker's one colour, which no palette replaces.
constexpr uint32_t kMarker = 0xFF3070D0;

// Open space with room for journal monsters and the combo marker's sheet, in which the
// test places monsters, walls and platforms at boxes of its own. With the dog, it
// stands in the bottom left cell, far from the test's boxes.
testkit::ArenaPlan Room(bool player = false) {
    testkit::ArenaPlan plan = testkit::ArenaPlan().Monsters(8).Art("warning.png", 4, 4, kMarker);
    if (player) plan.Player();
    return plan;
}

using testkit::Pack;
constexpr uint32_t kClear = Pack(0, 0, 0);
constexpr uint32_t kLeftHalf = Pack(200, 40, 40);
constexpr uint32_t kRightHalf = Pack(40, 200, 40);
constexpr uint32_t kOverlay = Pack(200, 200, 40);

class MonsterDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        screen.emplace();
        ASSERT_NE(screen->renderer, nullptr);
        monster = arena.Monster({40, 40, 12, 24});
        // One 16 x 32 cell whose halves differ, so mirroring shows.
        std::vector<uint32_t> cell;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) cell.push_back(x < 8 ? kLeftHalf : kRightHalf);
        monster->body = Sheet("body.png", 16, 32, cell);
        monster->effect = Sheet("effect.png", 32, 32, std::vector<uint32_t>(32 * 32, kOverlay));
        monster->mirrorLeft = true;
        monster->drawOffsetY = 0;
    }
    void TearDown() override { screen.reset(); }

    Sprite Sheet(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels) {
        return arena.sim.Picture(name, w, h, pixels);
    }
    void Draw() {
        screen->Clear();
        monster->Render();
    }
    uint32_t Pixel(int x, int y) { return screen->Pixel(x, y); }

    Arena arena{Room(true)};
    JournalMonster* monster = nullptr;
    std::optional<testkit::ScreenTarget> screen;
};

// x is truncated after the camera is taken off, y before: at 5.5 under a camera at 10
// the body's corner is (-4, -5), so its last column is 11 and its last row 26.
TEST_F(MonsterDrawing, TheBodyTruncatesXAfterTheCameraAndYBefore) {
    monster->facing = 0;
    monster->box.x = 5.5f;
    monster->box.y = 5.5f;
    Camera::pos = GenericRect<int>{10, 10, 160, 144};
    Draw();
    EXPECT_EQ(Pixel(11, 10), kRightHalf);
    EXPECT_EQ(Pixel(12, 10), kClear);
    EXPECT_EQ(Pixel(2, 26), kLeftHalf);
    EXPECT_EQ(Pixel(2, 27), kClear);
}

TEST_F(MonsterDrawing, DrawOffsetsMoveTheBodyUpAndLeft) {
    monster->facing = 0;
    monster->drawOffsetX = 3;
    monster->drawOffsetY = 8;
    Draw();
    EXPECT_EQ(Pixel(37, 32), kLeftHalf);
    EXPECT_EQ(Pixel(36, 32), kClear);
    EXPECT_EQ(Pixel(37, 31), kClear);
}

// Facing left a mirroring monster shows its sheet flipped; without mirrorLeft it does not.
struct MirrorCase {
    int facing;
    bool mirrorLeft;
    uint32_t firstColumn;
};

class MonsterMirror : public MonsterDrawing, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MonsterMirror, FlipsByFacing) {
    monster->facing = GetParam().facing;
    monster->mirrorLeft = GetParam().mirrorLeft;
    Draw();
    EXPECT_EQ(Pixel(40, 50), GetParam().firstColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonsterMirror,
                         ::testing::Values(MirrorCase{0, true, kLeftHalf}, MirrorCase{1, true, kRightHalf},
                                           MirrorCase{1, false, kLeftHalf}, MirrorCase{0, false, kLeftHalf}));

// The overlay sits effectOffsetX[facing] + 2 to the left of the box.
struct OverlayCase {
    int facing;
    int left;
};

class MonsterOverlay : public MonsterDrawing, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(MonsterOverlay, StandsByFacing) {
    monster->body = Sprite();
    monster->facing = GetParam().facing;
    monster->effectAlways = true;
    monster->effectOffsetY = 2;
    Draw();
    EXPECT_EQ(Pixel(GetParam().left, 40), kOverlay);
    EXPECT_EQ(Pixel(GetParam().left - 1, 40), kClear);
    EXPECT_EQ(Pixel(GetParam().left, 37), kClear);
    EXPECT_EQ(Pixel(GetParam().left, 38), kOverlay);
}

INSTANTIATE_TEST_SUITE_P(Facings, MonsterOverlay, ::testing::Values(OverlayCase{0, 38}, OverlayCase{1, 22}));

TEST_F(MonsterDrawing, TheOverlayShowsWhileAttackingOnlyWhenAsked) {
    monster->body = Sprite();
    monster->facing = 0;
    monster->attacking = true;
    Draw();
    EXPECT_EQ(Pixel(50, 50), kClear);
    monster->effectOnAttack = true;
    Draw();
    EXPECT_EQ(Pixel(50, 50), kOverlay);
    monster->attacking = false;
    Draw();
    EXPECT_EQ(Pixel(50, 50), kClear);
}

TEST_F(MonsterDrawing, TheHitFlashHidesTheBodyNotTheOverlay) {
    monster->facing = 0;
    monster->effectAlways = true;
    monster->effectOffsetX[0] = -20;
    monster->hitTimer = 0.3f;
    Draw();
    EXPECT_EQ(Pixel(41, 50), kClear);
    EXPECT_EQ(Pixel(60, 50), kOverlay);
    monster->hitFlash = false;
    Draw();
    EXPECT_EQ(Pixel(41, 50), kLeftHalf);
}

// The marker shows above the player while the centres are 54 pixels apart or less.
struct MarkerCase {
    float apart;
    bool shown;
};

class MonsterMarker : public MonsterDrawing, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MonsterMarker, ShowsWithinReachOfTheFinisher) {
    Player* body = arena.sim.Body();
    ASSERT_NE(body, nullptr);
    body->box = {60, 80, 8, 16};
    monster->body = Sprite();
    monster->comboable = true;
    // Centres on one line: the monster's centre lies `apart` right of the player's.
    monster->box = {64 + GetParam().apart - 6, 88 - 12, 12, 24};
    Draw();
    EXPECT_EQ(Pixel(60, 64), GetParam().shown ? kMarker : kClear);
    EXPECT_EQ(Pixel(63, 67), GetParam().shown ? kMarker : kClear);
    EXPECT_EQ(Pixel(64, 64), kClear);
    monster->comboable = false;
    Draw();
    EXPECT_EQ(Pixel(60, 64), kClear);
}

INSTANTIATE_TEST_SUITE_P(Reach, MonsterMarker,
                         ::testing::Values(MarkerCase{54, true}, MarkerCase{54.5f, false}, MarkerCase{10, true}));

TEST_F(MonsterDrawing, OnRenderFalseHidesBodyOverlayMarkerAndBox) {
    Player* body = arena.sim.Body();
    ASSERT_NE(body, nullptr);
    body->box = {20, 40, 8, 16};
    monster->facing = 0;
    // Each part apart: the body at 60, the overlay at 98, the box at 40, the marker at 20.
    monster->drawOffsetX = -20;
    monster->effectOffsetX[0] = -40;
    monster->effectAlways = true;
    monster->comboable = true;
    monster->showHitbox = true;
    Draw();
    EXPECT_EQ(Pixel(61, 50), kLeftHalf);
    EXPECT_EQ(Pixel(100, 50), kOverlay);
    EXPECT_EQ(Pixel(20, 24), kMarker);
    EXPECT_NE(Pixel(45, 50), kClear);
    monster->renders = false;
    Draw();
    EXPECT_EQ(Pixel(61, 50), kClear);
    EXPECT_EQ(Pixel(100, 50), kClear);
    EXPECT_EQ(Pixel(20, 24), kClear);
    EXPECT_EQ(Pixel(45, 50), kClear);
}

}  // namespace
