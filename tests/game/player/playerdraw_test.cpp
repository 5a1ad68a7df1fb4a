// What the dog draws, read back from the game's renderer: a sheet whose every cell (and
// each half of it) has its own colour, so the cell, the flip and the place all show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "graphics/renderhelp.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

using testkit::Pack;

// No palette shade and not white: colours the level's palette leaves as they are.
uint32_t BodyColour(int column, int row, int half) {
    return Pack(static_cast<uint32_t>(20 + 30 * column + half), static_cast<uint32_t>(8 + 10 * row), 77);
}
// The trail's left half is see-through (white), so the body shows under it.
uint32_t EffectColour(int column, int row, int half) {
    if (row == 5 && half == 0) return 0xFFFFFFFFu;
    return Pack(static_cast<uint32_t>(21 + 40 * column + half), 99, static_cast<uint32_t>(13 + 20 * row));
}

template <class Colour>
std::string CodedSheet(int cellW, int cellH, int columns, int rows, Colour colour) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < cellH * rows; ++y)
        for (int x = 0; x < cellW * columns; ++x)
            pixels.push_back(colour(x / cellW, y / cellH, (x % cellW) < cellW / 2 ? 0 : 1));
    return testkit::EncodePng(cellW * columns, cellH * rows, pixels);
}

const std::vector<std::string> kFlat = {
    "            ", "            ", "            ", "            ", "     P      ", "############",
};

class PlayerDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        sim.NoBoss();
        sim.builder.PutInGame("dogsheet.png", CodedSheet(16, 32, 6, 24, BodyColour));
        sim.builder.PutInGame("fx dog.png", CodedSheet(32, 32, 4, 6, EffectColour));
        sim.Rows(kFlat).Start();
        ASSERT_NE(sim.Body(), nullptr);
        sim.Frames(3);
        body = sim.Body();
    }
    // The colour at a point of the logical screen after the level draws its frame.
    uint32_t At(int x, int y) {
        sim.Level()->Render();
        uint32_t pixel = 0;
        const SDL_Rect area{RenderHelp::MapX(static_cast<float>(x)), RenderHelp::MapY(static_cast<float>(y)), 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(g_game.renderer, &area, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0) << SDL_GetError();
        return pixel;
    }
    // Where the body's cell has its top left corner on the screen.
    int BodyX() const { return static_cast<int>(body->box.x - 4 - static_cast<float>(Camera::pos.x)); }
    int BodyY(float lift) const { return static_cast<int>(body->box.y - lift - static_cast<float>(Camera::pos.y)); }
    void Pose(int row, int column, int facing) {
        body->row = row;
        body->column = column;
        body->facing = facing;
    }

    LevelSim sim;
    Player* body = nullptr;
};

TEST_F(PlayerDrawing, TheBodyShowsItsCellFlippedWhenFacingLeft) {
    const struct {
        int row, column, facing;
    } cases[] = {{0, 0, 0}, {3, 2, 0}, {23, 5, 0}, {3, 2, 1}, {12, 4, 1}};
    for (const auto& c : cases) {
        Pose(c.row, c.column, c.facing);
        const int x = BodyX();
        const int y = BodyY(15);
        const int left = c.facing == 1 ? 1 : 0;
        EXPECT_EQ(At(x + 2, y + 16), BodyColour(c.column, c.row, left)) << c.row << "/" << c.column << "/" << c.facing;
        EXPECT_EQ(At(x + 13, y + 16), BodyColour(c.column, c.row, 1 - left)) << c.row << "/" << c.column;
        EXPECT_EQ(At(x + 2, y + 1), BodyColour(c.column, c.row, left)) << "top row of the cell";
    }
}

TEST_F(PlayerDrawing, ADashLiftsTheBodyAndDrawsItsTrail) {
    sim.Frame({ActionDown});
    sim.Frame({ActionDown, ActionJump});
    ASSERT_TRUE(body->dashing);
    Pose(body->row, 0, 0);
    const int x = BodyX();
    EXPECT_EQ(At(x + 2, BodyY(23) + 1), BodyColour(0, body->row, 0)) << "drawn 23 above the box";
    // The trail: the effects' cell at (0, 160), from four left of the box facing right.
    const int trailX = static_cast<int>(body->box.x - 4 - static_cast<float>(Camera::pos.x));
    EXPECT_EQ(At(trailX + 30, BodyY(23) + 30), EffectColour(0, 5, 1));
}

TEST_F(PlayerDrawing, HiddenUnseenAndBlinkingBodiesDrawWhatTheirFlagsLeave) {
    Pose(2, 1, 0);
    const int x = BodyX();
    const int y = BodyY(15);
    const uint32_t shown = At(x + 4, y + 16);
    ASSERT_EQ(shown, BodyColour(1, 2, 0));

    body->visible = false;
    EXPECT_NE(At(x + 4, y + 16), shown) << "a blink frame leaves the body out";
    body->visible = true;

    body->hideBody = true;
    body->slashing = true;
    Pose(7, 1, 0);
    EXPECT_EQ(At(x + 4, y + 16), EffectColour(1, 1, 0)) << "the slash still shows over a hidden body";
    body->slashing = false;
    EXPECT_NE(At(x + 4, y + 16), EffectColour(1, 1, 0));
    body->hideBody = false;

    body->noRender = true;
    Pose(2, 1, 0);
    EXPECT_NE(At(x + 4, y + 16), shown) << "nothing is drawn";
    body->noRender = false;
    EXPECT_EQ(At(x + 4, y + 16), shown);
}

TEST_F(PlayerDrawing, ASlashDrawsTheEffectsRowOfItsChain) {
    body->slashing = true;
    const struct {
        int row, column, facing;
    } cases[] = {{6, 0, 0}, {7, 2, 0}, {8, 1, 1}, {9, 2, 0}};
    for (const auto& c : cases) {
        Pose(c.row, c.column, c.facing);
        const int x = static_cast<int>(body->box.x - (c.facing == 1 ? 19.0f : 4.0f) - static_cast<float>(Camera::pos.x));
        const int y = BodyY(15);
        const int left = c.facing == 1 ? 1 : 0;
        EXPECT_EQ(At(x + 1, y + 20), EffectColour(c.column, c.row - 6, left)) << c.row << "/" << c.column;
        EXPECT_EQ(At(x + 30, y + 20), EffectColour(c.column, c.row - 6, 1 - left)) << c.row << "/" << c.column;
    }
    body->slashing = false;
}

}  // namespace
