// Drawing helpers: the screen mapping read back from drawn pixels, raw drawing,
// lines and textured quads, and the colour packings.
#include <gtest/gtest.h>

#include <SDL.h>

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
