// Drawing helpers: the screen mapping read back from drawn pixels, raw drawing,
// lines and textured quads, and the colour packings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/app/gamebase.h"
#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "support/gamerig.h"

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int count = 0;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* os) {
    *os << "{" << b.x << "," << b.y << "," << b.w << "," << b.h << "} with " << b.count << " pixels";
}

// Draws into a 640 x 576 target texture cleared to black, and reads it back.
class Drawing : public testing::Test {
protected:
    void SetUp() override {
        rig.Init();
        renderer = rig.game.renderer;
        screen = ScreenManager::GetInstance();
        // The cases set the mapping by hand; a row asks for the screen texture itself.
        screen->stretchWholeScales = false;
        screen->FitScreenTexture();
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        ASSERT_NE(target, nullptr);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    void TearDown() override {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(target);
    }
    std::vector<Uint32> Pixels() {
        std::vector<Uint32> pixels(kW * kH);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), kW * 4);
        return pixels;
    }
    // The bounding box of the pixels of one colour, and how many there are.
    Box Painted(Uint32 colour) {
        const std::vector<Uint32> pixels = Pixels();
        int minX = kW, minY = kH, maxX = -1, maxY = -1, count = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pixels[y * kW + x] == colour) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                    ++count;
                }
        if (count == 0) return Box{};
        return Box{minX, minY, maxX - minX + 1, maxY - minY + 1, count};
    }
    static Box Filled(int x, int y, int w, int h) { return Box{x, y, w, h, w * h}; }

    static constexpr int kW = 640, kH = 576;
    static constexpr Uint32 kRed = 0xFF0000FF;
    testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
    SDL_Renderer* renderer = nullptr;
    ScreenManager* screen = nullptr;
    SDL_Texture* target = nullptr;
};

struct MappingCase {
    const char* name;
    float scale;
    int offsetX, offsetY;
    float shakeX;
    bool screenTexture;
    int x, y, w, h;
    Box expected;
};

void PrintTo(const MappingCase& row, std::ostream* os) { *os << row.name; }

class ScreenMapping : public Drawing, public testing::WithParamInterface<MappingCase> {};

TEST_P(ScreenMapping, FilledRectangleLandsWhereTheMappingSays) {
    const MappingCase& row = GetParam();
    screen->scale = GenericPoint<float>(row.scale, row.scale);
    screen->renderOffset = GenericPoint<int>(row.offsetX, row.offsetY);
    screen->shakeOffset = GenericPoint<float>(row.shakeX, 0);
    if (row.screenTexture) {
        ASSERT_TRUE(screen->MakeDefaultScreenAsTexture());
        SDL_SetRenderTarget(renderer, target);
    }
    RenderHelp::DrawSquareColorA(row.x, row.y, row.w, row.h, 255, 0, 0, 255, false);
    EXPECT_EQ(Painted(kRed), row.expected);
}

const MappingCase kMappingCases[] = {
    {"ScaleFourWithOffset", 4, 16, 0, 0, false, 10, 20, 30, 40, Box{56, 80, 120, 160, 120 * 160}},
    {"ScaleFourNoOffset", 4, 0, 0, 0, false, 10, 20, 30, 40, Box{40, 80, 120, 160, 120 * 160}},
    {"OffsetOnBothAxes", 4, 16, 8, 0, false, 0, 0, 2, 2, Box{16, 8, 8, 8, 64}},
    {"ScreenTextureDrawsAtScaleOne", 4, 0, 0, 0, true, 10, 20, 30, 40, Box{10, 20, 30, 40, 30 * 40}},
    // Its copy onto the window applies the offset and the shake.
    {"ScreenTextureTakesNoOffsetOrShake", 4, 16, 8, 2.0f, true, 10, 20, 30, 40, Box{10, 20, 30, 40, 30 * 40}},
    {"ShakeIsTruncatedAfterAdding", 1, 0, 0, 1.5f, false, 10, 0, 5, 5, Box{11, 0, 5, 5, 25}},
    {"NegativeShakeTruncatesTowardZero", 1, 0, 0, -1.5f, false, 10, 0, 5, 5, Box{8, 0, 5, 5, 25}},
    {"FractionalScale", 2.5f, 0, 0, 0, false, 1, 1, 3, 3, Box{2, 2, 7, 7, 49}},
    {"NegativeCornerIsClipped", 4, 16, 0, 0, false, -10, 0, 20, 2, Box{0, 0, 56, 8, 56 * 8}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScreenMapping, testing::ValuesIn(kMappingCases),
                         [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST_F(Drawing, OutlineDrawsOnlyTheBorder) {
    screen->scale = GenericPoint<float>(1, 1);
    RenderHelp::DrawSquareColorA(2, 3, 5, 4, 255, 0, 0, 255, true);
    EXPECT_EQ(Painted(kRed), (Box{2, 3, 5, 4, 5 * 4 - 3 * 2}));
}

TEST_F(Drawing, RawRectangleIgnoresScaleOffsetAndShake) {
    screen->scale = GenericPoint<float>(4, 4);
    screen->renderOffset = GenericPoint<int>(16, 0);
    screen->shakeOffset = GenericPoint<float>(3, 3);
    RenderHelp::DrawSquareColorANS(10, 20, 30, 40, 255, 0, 0, 255);
    EXPECT_EQ(Painted(kRed), Filled(10, 20, 30, 40));
    RenderHelp::DrawSquareColorUnscaled(100, 200, 3, 4, 0, 255, 0, 255);
    EXPECT_EQ(Painted(0x00FF00FF), Filled(100, 200, 3, 4));
}

TEST_F(Drawing, OnlyTheLowEightBitsOfAChannelCount) {
    screen->scale = GenericPoint<float>(1, 1);
    RenderHelp::DrawSquareColorA(0, 0, 2, 2, 256 + 255, 512, -256, 255 + 256, false);
    EXPECT_EQ(Painted(kRed), Filled(0, 0, 2, 2));
}

TEST_F(Drawing, LineJoinsTheMappedPoints) {
    screen->scale = GenericPoint<float>(2, 2);
    screen->renderOffset = GenericPoint<int>(16, 0);
    EXPECT_EQ(RenderHelp::DrawLineColorA(0, 1, 5, 1, 255, 0, 0, 255), 0);
    EXPECT_EQ(Painted(kRed), Filled(16, 2, 11, 1));
}

TEST_F(Drawing, TexturedQuadAtTheMappedPlace) {
    screen->scale = GenericPoint<float>(4, 4);
    screen->renderOffset = GenericPoint<int>(16, 0);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    ASSERT_NE(texture, nullptr);
    const Uint32 red[4] = {kRed, kRed, kRed, kRed};
    SDL_UpdateTexture(texture, nullptr, red, 8);
    EXPECT_TRUE(RenderHelp::RendedTexture(GenericPoint<float>(1, 1), GenericPoint<float>(2, 2), texture,
                                          GenericRect<int>{0, 0, 2, 2}, 0, SDL_FLIP_NONE,
                                          GenericPoint<float>(-1, -1)));
    EXPECT_EQ(Painted(kRed), Filled(20, 4, 8, 8));
    SDL_DestroyTexture(texture);
}

TEST_F(Drawing, TexturedQuadWithoutTextureDrawsNothing) {
    EXPECT_FALSE(RenderHelp::RendedTexture(GenericPoint<float>(1, 1), GenericPoint<float>(2, 2), nullptr,
                                           GenericRect<int>{0, 0, 2, 2}, 0, SDL_FLIP_NONE,
                                           GenericPoint<float>(0, 0)));
    EXPECT_EQ(Painted(kRed).count, 0);
}

// A copy of kSide x kSide texels, each of its own colour, opaque.
constexpr int kSide = 8;

Uint32 Texel(int column, int row) {
    const int i = row * kSide + column;
    return static_cast<Uint32>(i * 4 + 3) << 24 | static_cast<Uint32>(255 - i * 3) << 16 |
           static_cast<Uint32>(i * 29 % 256) << 8 | 0xFF;
}

struct WholeCopy {
    SDL_Rect source;
    SDL_Rect destination;
    double angle;
    SDL_RendererFlip flip;
    SDL_Point centre;
};

// What the copy shows at the middle of pixel (x, y): the pixel turned back about the
// turning point into the destination, flipped there, and read as the source pixel it
// falls on; the cleared black outside the destination.
Uint32 Shown(const WholeCopy& copy, int x, int y) {
    const SDL_Rect& d = copy.destination;
    const double radians = copy.angle * (3.14159265358979323846 / 180.0);
    const double dx = x + 0.5 - (d.x + copy.centre.x);
    const double dy = y + 0.5 - (d.y + copy.centre.y);
    double u = copy.centre.x + std::cos(radians) * dx + std::sin(radians) * dy;
    double v = copy.centre.y - std::sin(radians) * dx + std::cos(radians) * dy;
    if (!(u >= 0 && u < d.w && v >= 0 && v < d.h)) return 0x000000FF;
    if (copy.flip & SDL_FLIP_HORIZONTAL) u = d.w - u;
    if (copy.flip & SDL_FLIP_VERTICAL) v = d.h - v;
    const int column = std::min(static_cast<int>(u * copy.source.w / d.w), copy.source.w - 1);
    const int row = std::min(static_cast<int>(v * copy.source.h / d.h), copy.source.h - 1);
    return Texel(copy.source.x + column, copy.source.y + row);
}

// The pixels that show neither what the copy shows there nor what it shows at a pixel
// beside it: SDL rounds where a scaled copy's source pixels change, and which pixel of
// a turned edge is drawn, so a boundary may fall a pixel either way.
int Strays(const std::vector<Uint32>& drawn, const WholeCopy& copy, int width, int height) {
    int strays = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = Shown(copy, x + dx, y + dy) == drawn[y * width + x];
            if (!near) ++strays;
        }
    return strays;
}

// A copy reaching past its target is cut before the renderer sees it, and the cut
// draws what the copy shows, for copies plain, flipped and turned: up to SDL's rounding
// of a boundary within a pixel when unturned or turned a quarter, and never further off
// than SDL's own drawing of the whole copy (which rounds its clipped edges further).
TEST_F(Drawing, ACopyCutToItsTargetDrawsWhatTheWholeCopyDraws) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    ASSERT_NE(texture, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<Uint32> texels(kSide * kSide);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) texels[row * kSide + column] = Texel(column, row);
    SDL_UpdateTexture(texture, nullptr, texels.data(), kSide * 4);
    struct Case {
        const char* name;
        SDL_Rect source;
        SDL_Rect destination;
        double angle;
        SDL_RendererFlip flip;
        bool ownCentre;
        SDL_Point centre;
    };
    const Case cases[] = {
        {"plain", {0, 0, 8, 8}, {-300, -250, 1600, 1600}, 0, SDL_FLIP_NONE, false, {}},
        {"flipped across", {0, 0, 8, 8}, {-300, -250, 1600, 1600}, 0, SDL_FLIP_HORIZONTAL, false, {}},
        {"flipped upright, uneven pixels", {1, 2, 6, 5}, {-37, -41, 1200, 1000}, 0, SDL_FLIP_VERTICAL, false, {}},
        {"off the far corner", {0, 0, 8, 8}, {500, 400, 800, 800}, 0, SDL_FLIP_NONE, false, {}},
        {"turned a quarter", {0, 0, 8, 8}, {-500, -500, 1600, 1600}, 90, SDL_FLIP_NONE, false, {}},
        {"turned 30 degrees", {0, 0, 8, 8}, {-400, -300, 1200, 1200}, 30, SDL_FLIP_NONE, false, {}},
        {"turned and flipped about its own centre",
         {0, 0, 8, 8},
         {-100, -500, 1200, 1200},
         200,
         SDL_FLIP_HORIZONTAL,
         true,
         {100, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Point* centre = c.ownCentre ? &c.centre : nullptr;
        const WholeCopy copy{c.source, c.destination, c.angle, c.flip,
                             c.ownCentre ? c.centre : SDL_Point{c.destination.w / 2, c.destination.h / 2}};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ASSERT_EQ(SDL_RenderCopyEx(renderer, texture, &c.source, &c.destination, c.angle, centre, c.flip), 0);
        const int wholeStrays = Strays(Pixels(), copy, kW, kH);
        SDL_RenderClear(renderer);
        ASSERT_EQ(RenderHelp::CopyEx(renderer, texture, &c.source, &c.destination, c.angle, centre, c.flip), 0);
        const int cutStrays = Strays(Pixels(), copy, kW, kH);
        EXPECT_LE(cutStrays, wholeStrays) << "no further off than SDL's drawing of the whole copy";
        // Unturned or turned a quarter, SDL's rounding of a cut stays within the pixel.
        if (std::fmod(c.angle, 90.0) == 0) {
            EXPECT_EQ(cutStrays, 0) << "SDL's whole copy: " << wholeStrays;
        }
    }
    SDL_DestroyTexture(texture);
}

// A part as the renderer gets it: its source pixels and destination.
struct Part {
    SDL_Rect source;
    double x, y, w, h;
};

struct ClipCase {
    const char* name;
    SDL_Rect source;
    double x, y, w, h;
    double angle;
    SDL_RendererFlip flip;
    RenderHelp::Cut::Reach reach;
    std::vector<Part> parts;
};

// What reaches the renderer of a copy on a 160 x 144 target, turned about the middle
// of its destination.
TEST(CopyClip, WhatReachesTheRendererStaysNearTheTarget) {
    using Cut = RenderHelp::Cut;
    const ClipCase cases[] = {
        {"inside: as it is", {0, 0, 16, 16}, 10, 10, 64, 64, 0, SDL_FLIP_NONE, Cut::Whole, {}},
        {"beside it: nothing", {0, 0, 16, 16}, 200, 0, 16, 16, 0, SDL_FLIP_NONE, Cut::None, {}},
        {"past the left edge: whole source pixels",
         {0, 0, 16, 16},
         -12,
         0,
         64,
         64,
         0,
         SDL_FLIP_NONE,
         Cut::Parts,
         {{{3, 0, 13, 16}, 0, 0, 52, 64}}},
        {"flipped: from the source's far end",
         {0, 0, 16, 16},
         -12,
         0,
         64,
         64,
         0,
         SDL_FLIP_HORIZONTAL,
         Cut::Parts,
         {{{0, 0, 13, 16}, 0, 0, 52, 64}}},
        // A 16-pixel frame at a scale of 100000: one source pixel spans the view.
        {"a pixel larger than the view: the view alone",
         {0, 0, 16, 16},
         10,
         10,
         1.6e6,
         1.6e6,
         0,
         SDL_FLIP_NONE,
         Cut::Parts,
         {{{0, 0, 1, 1}, 10, 10, 150, 134}}},
        {"two such pixels in view: each cut to it",
         {0, 0, 2, 2},
         -920,
         -1500,
         2000,
         2000,
         0,
         SDL_FLIP_NONE,
         Cut::Parts,
         {{{0, 1, 1, 1}, 0, 0, 80, 144}, {{1, 1, 1, 1}, 80, 0, 80, 144}}},
        {"at the ends of the pixel range",
         {0, 0, 16, 16},
         -1073741823,
         -1073741823,
         2147483646,
         2147483646,
         0,
         SDL_FLIP_NONE,
         Cut::Parts,
         {{{8, 8, 1, 1}, 0, 0, 160, 144}}},
        {"turned a quarter about the view's middle",
         {0, 0, 20, 20},
         -920,
         -928,
         2000,
         2000,
         90,
         SDL_FLIP_NONE,
         Cut::Parts,
         {{{9, 9, 2, 2}, -20, -28, 200, 200}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderHelp::Copy copy{c.source, c.x, c.y, c.w, c.h, c.w / 2, c.h / 2};
        const Cut cut = RenderHelp::ClipCopy(copy, c.angle, c.flip, 160, 144);
        ASSERT_EQ(cut.reach, c.reach);
        ASSERT_EQ(cut.count, static_cast<int>(c.parts.size()));
        for (int i = 0; i < cut.count; ++i) {
            const RenderHelp::Copy& got = cut.parts[i];
            const Part& want = c.parts[static_cast<size_t>(i)];
            EXPECT_EQ(got.source.x, want.source.x) << i;
            EXPECT_EQ(got.source.y, want.source.y) << i;
            EXPECT_EQ(got.source.w, want.source.w) << i;
            EXPECT_EQ(got.source.h, want.source.h) << i;
            EXPECT_DOUBLE_EQ(got.x, want.x) << i;
            EXPECT_DOUBLE_EQ(got.y, want.y) << i;
            EXPECT_DOUBLE_EQ(got.w, want.w) << i;
            EXPECT_DOUBLE_EQ(got.h, want.h) << i;
            // The turning point stays where it was on the target.
            EXPECT_DOUBLE_EQ(got.x + got.centreX, c.x + c.w / 2) << i;
            EXPECT_DOUBLE_EQ(got.y + got.centreY, c.y + c.h / 2) << i;
        }
    }
}

TEST(ColourPacking, Layouts) {
    EXPECT_EQ(RenderHelp::FormatRGBA(27, 45, 9, 255), 0xFF092D1Bu);
    EXPECT_EQ(RenderHelp::FormatRGBA2(27, 45, 9, 255), 0x1B2D09FFu);
    EXPECT_EQ(RenderHelp::FormatARGB(1, 2, 3, 4), 0x03040201u);
    EXPECT_EQ(RenderHelp::FormatRGBA(1, 2, 3, 4), 1u + 2u * 256 + 3u * 65536 + 4u * 16777216);
    // Channels are shifted and added, not masked.
    EXPECT_EQ(RenderHelp::FormatRGBA(256, 0, 0, 0), 0x100u);
    EXPECT_EQ(RenderHelp::FormatRGBA(0, 0, 0, 256), 0u);
    EXPECT_EQ(RenderHelp::FormatRGBA(-1, 0, 0, 0), 0xFFFFFFFFu);
}

TEST(ColourPacking, UnpackingReadsTheFormatRGBALayout) {
    EXPECT_EQ(RenderHelp::GetR(0xFF092D1B), 27);
    EXPECT_EQ(RenderHelp::GetG(0xFF092D1B), 45);
    EXPECT_EQ(RenderHelp::GetB(0xFF092D1B), 9);
    EXPECT_EQ(RenderHelp::GetA(0xFF092D1B), 255);
    const int shades[4][3] = {{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}};
    for (const auto& s : shades) {
        const unsigned int packed = RenderHelp::FormatRGBA(s[0], s[1], s[2], 255);
        EXPECT_EQ(RenderHelp::GetR(packed), s[0]);
        EXPECT_EQ(RenderHelp::GetG(packed), s[1]);
        EXPECT_EQ(RenderHelp::GetB(packed), s[2]);
        EXPECT_EQ(RenderHelp::GetA(packed), 255);
    }
}

TEST(ColourPacking, FormatRGBAMatchesADecodedPixelReadAsALittleEndianWord) {
    const unsigned char pixel[4] = {27, 45, 9, 255};  // r, g, b, a in memory
    const Uint32 word = pixel[0] | pixel[1] << 8 | pixel[2] << 16 | static_cast<Uint32>(pixel[3]) << 24;
    EXPECT_EQ(RenderHelp::FormatRGBA(27, 45, 9, 255), word);
}

}  // namespace
