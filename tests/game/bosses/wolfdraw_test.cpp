// What the wolf and its blade draw, read back from a 160 x 144 target: the body's cell,
// mirroring and offsets, the slash effect on either side, the blade's cell and place.
// Colours are plain ones that no palette replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include <string>
#include <vector>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfarena.h"
#include "game/level/gamelevel.h"
#include "support/draws.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Pack;
constexpr uint32_t kClear = Pack(0, 0, 0);

// A cell's colour tells its column and row; its left and right halves differ.
uint32_t CellColour(int column, int row, bool right) {
    return Pack(20 + 30 * static_cast<uint32_t>(column), 20 + 12 * static_cast<uint32_t>(row), right ? 90 : 210);
}

std::vector<uint32_t> Grid(int columns, int rows, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < rows * h; ++y)
        for (int x = 0; x < columns * w; ++x) pixels.push_back(CellColour(x / w, y / h, x % w >= w / 2));
    return pixels;
}

class WolfDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        wolf = wolftest::StartWolf(w);
        ASSERT_NE(wolf, nullptr);
        screen.emplace();
        ASSERT_NE(screen->renderer, nullptr);
        wolf->bodySprite = Sheet("body.png", 2, 6, 32, 32);
        wolf->slashSprite = Sheet("slash.png", 4, 1, 48, 32);
        wolf->box.x = 40.5f;
        wolf->box.y = 50.5f;
    }
    void TearDown() override { screen.reset(); }

    Sprite Sheet(const std::string& name, int columns, int rows, int cw, int ch) {
        return w.Picture(name, columns * cw, rows * ch, Grid(columns, rows, cw, ch));
    }
    void Clear() {
        screen->Clear();
    }
    uint32_t Pixel(int x, int y) { return screen->Pixel(x, y); }

    testkit::LevelSim w{wolftest::kLevelFile};
    Wolfang* wolf = nullptr;
    std::optional<testkit::ScreenTarget> screen;
};

struct BodyCase {
    int row, frame, facing;
    float offsetX, offsetY;
    int left, top;  // the cell's corner on the target
};

class WolfBodyDrawing : public WolfDrawing, public ::testing::WithParamInterface<BodyCase> {};

// At (40.5, 50.5) the corner is (32, 40) before the offsets; facing left mirrors it.
TEST_P(WolfBodyDrawing, DrawsTheAnimationsCellAtItsCorner) {
    const BodyCase& c = GetParam();
    wolf->anim.row = c.row;
    wolf->anim.frame = c.frame;
    wolf->facing = c.facing;
    wolf->drawOffsetX = c.offsetX;
    wolf->drawOffsetY = c.offsetY;
    Clear();
    wolf->Render();
    const bool mirrored = c.facing == 1;
    EXPECT_EQ(Pixel(c.left, c.top), CellColour(c.frame, c.row, mirrored));
    EXPECT_EQ(Pixel(c.left + 31, c.top + 31), CellColour(c.frame, c.row, !mirrored));
    EXPECT_EQ(Pixel(c.left - 1, c.top), kClear);
    EXPECT_EQ(Pixel(c.left, c.top - 1), kClear);
    EXPECT_EQ(Pixel(c.left + 32, c.top + 31), kClear);
}

INSTANTIATE_TEST_SUITE_P(Cells, WolfBodyDrawing,
                         ::testing::Values(BodyCase{0, 0, 0, 0, 0, 32, 40}, BodyCase{2, 1, 0, 0, 0, 32, 40},
                                           BodyCase{3, 1, 1, 0, 0, 32, 40}, BodyCase{1, 0, 0, 7, 3, 39, 43},
                                           BodyCase{1, 1, 1, -5, 3, 27, 43}),
                         [](const auto& info) {
                             const BodyCase& c = info.param;
                             return "Row" + std::to_string(c.row) + "Frame" + std::to_string(c.frame) + "Facing" +
                                    std::to_string(c.facing) + "At" + std::to_string(c.left);
                         });

// Only in the slash rows; drawn 2 left of the wolf facing right, 30 left and mirrored
// facing left, 12 above.
TEST_F(WolfDrawing, DrawsTheSlashEffectOnlyInTheSlashRows) {
    struct Case {
        int row, frame, facing;
        bool shown;
        int left;
    };
    const Case cases[] = {{4, 2, 0, true, 38}, {5, 1, 0, true, 38}, {4, 3, 1, true, 10}, {3, 1, 0, false, 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.frame * 10 + c.facing);
        wolf->anim.row = c.row;
        wolf->anim.frame = c.frame;
        wolf->facing = c.facing;
        wolf->bodySprite = Sprite();
        Clear();
        wolf->Render();
        const bool mirrored = c.facing == 1;
        if (!c.shown) {
            EXPECT_EQ(Pixel(c.left, 38), kClear);
            continue;
        }
        EXPECT_EQ(Pixel(c.left, 38), CellColour(c.frame, 0, mirrored));
        EXPECT_EQ(Pixel(c.left + 47, 69), CellColour(c.frame, 0, !mirrored));
        EXPECT_EQ(Pixel(c.left - 1, 38), kClear);
        EXPECT_EQ(Pixel(c.left, 37), kClear);
    }
}

// The prompt shows above the dog while the wolf is open to the finisher and the two are
// close (centres within 54).
TEST_F(WolfDrawing, PromptsAboveANearbyDogOnlyWhileComboable) {
    wolf->bodySprite = Sprite();
    wolf->warningSprite = Sheet("warning.png", 1, 1, 8, 8);
    Player* body = w.Body();
    struct Case {
        bool comboable;
        float dx;
        bool shown;
    };
    for (const Case& c : {Case{true, 50, true}, Case{false, 50, false}, Case{true, 60, false}}) {
        SCOPED_TRACE(c.dx);
        wolf->comboable = c.comboable;
        // Centres level with each other.
        body->box.x = wolf->box.x + wolf->box.w / 2 + c.dx - body->box.w / 2;
        body->box.y = wolf->box.y + wolf->box.h / 2 - body->box.h / 2;
        Clear();
        wolf->Render();
        const int px = static_cast<int>(body->box.x);
        const int py = static_cast<int>(body->box.y - 16);
        EXPECT_EQ(Pixel(px, py), c.shown ? CellColour(0, 0, false) : kClear);
    }
}

// Drawn 8 left of and 7 above the blade's corner, the frame's cell of its sheet: its own
// when no wolf threw it, else the one its wolf loaded for the level, for a blade of the
// wolf carries no sheet, so that a throw copies none.
TEST_F(WolfDrawing, DrawsTheBladesFrameAtItsCorner) {
    for (bool thrownByWolf : {false, true}) {
        SCOPED_TRACE(thrownByWolf);
        Chakramwolf blade(0, 0, 0, thrownByWolf ? wolf : nullptr);
        if (thrownByWolf) {
            EXPECT_FALSE(blade.sprite.IsLoaded());
            wolf->bladeSprite = Sheet("blade.png", 4, 1, 16, 16);
        } else {
            blade.sprite = Sheet("blade.png", 4, 1, 16, 16);
        }
        blade.box.x = 60.7f;
        blade.box.y = 30.2f;
        blade.anim.frame = thrownByWolf ? 2 : 3;
        Clear();
        blade.Render();
        EXPECT_EQ(Pixel(52, 23), CellColour(blade.anim.frame, 0, false));
        EXPECT_EQ(Pixel(67, 38), CellColour(blade.anim.frame, 0, true));
        EXPECT_EQ(Pixel(51, 23), kClear);
        EXPECT_EQ(Pixel(52, 22), kClear);
        EXPECT_EQ(Pixel(68, 38), kClear);
    }
}

// The level's wolf has the blade's sheet of the shipped pictures.
TEST_F(WolfDrawing, TheLevelsWolfHoldsItsBladesSheet) {
    EXPECT_TRUE(wolf->bladeSprite.IsLoaded());
    EXPECT_EQ(wolf->bladeSprite.GetName(), Chakramwolf::kSheet);
}

// On either wall, while it chooses between the blade and the dive, the wolf of the shipped
// level is seen whole and clear of the bars at the screen's top: the view its fight pins
// reaches above the height where it clings.
TEST(WolfOnTheWall, IsSeenWholeBelowTheBars) {
    testkit::SeededDraws draws(11);
    testkit::LevelSim w{wolftest::kLevelFile};
    Wolfang* wolf = wolftest::StartWolf(w);
    ASSERT_NE(wolf, nullptr);
    ASSERT_TRUE(wolftest::ToFight(w, 0.1f));
    // The boss bar and the dog's bar, 9 rows high at the top of the screen.
    const SDL_Rect bars[] = {{93, 6, 44, 9}, {6, 6, 56, 9}};
    std::set<int> walls;
    for (float spent = 0; walls.size() < 2 && spent < 3000; spent += 0.1f) {
        w.Frame({}, 0.1f);
        if (wolf->attackState < 13 || wolf->attackState > 18) continue;
        const GenericRect<int> view = Camera::pos;
        // What the wolf draws where the fight's view has it, and drawn again mid-screen.
        std::vector<uint32_t> seen, whole;
        {
            testkit::ScreenTarget screen;
            screen.Clear();
            Camera::pos = view;
            wolf->Render();
            seen = screen.Pixels();
            screen.Clear();
            Camera::pos.x = static_cast<int>(wolf->box.x) - 64;
            Camera::pos.y = static_cast<int>(wolf->box.y) - 64;
            wolf->Render();
            whole = screen.Pixels();
        }
        Camera::pos = view;
        const auto drawn = [](const std::vector<uint32_t>& pixels) {
            return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kClear; });
        };
        ASSERT_GT(drawn(whole), 100) << "the wolf's cell in state " << wolf->attackState;
        EXPECT_EQ(drawn(seen), drawn(whole)) << "cut by the screen's edge, facing " << wolf->facing;
        int under = 0;
        for (const SDL_Rect& bar : bars)
            for (int y = bar.y; y < bar.y + bar.h; ++y)
                for (int x = bar.x; x < bar.x + bar.w; ++x) under += seen[static_cast<size_t>(y * 160 + x)] != kClear;
        EXPECT_EQ(under, 0) << "pixels under the bars, facing " << wolf->facing << ", state " << wolf->attackState;
        if (::testing::Test::HasFailure()) return;
        walls.insert(wolf->facing);
    }
    EXPECT_EQ(walls.size(), 2u) << "the wolf clung to both walls";
}

}  // namespace
