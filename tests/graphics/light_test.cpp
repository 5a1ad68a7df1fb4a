// The light map: its grid over the view, the layers lights cast into, combining and
// smoothing them into a texture of one pixel per block, and drawing that texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/camera.h"
#include "graphics/light.h"
#include "graphics/renderhelp.h"
#include "graphics/smarttexture.h"
#include "graphics/threadpool.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace {

constexpr int kBlock = 16;
// One margin is added per axis, not one per side: (160 + 32) / 16 gives 12 columns and (144 + 32)
// / 16 gives 11 rows. Indexes written as r * 12 + c below rest on these sizes.
const GenericPoint<float> kView(160, 144);
const GenericPoint<float> kMargin(32, 32);

// Between Startup and StartLights there is no texture, and each call made here has to cope with
// that: a light or a layer is refused, no job reaches the pool, and Shutdown returns false.
TEST(LightUnstarted, DoesNothingWithoutATexture) {
    Light::Startup();
    Light* light = Light::GetInstance();
    ASSERT_EQ(light, Light::Slight);
    EXPECT_EQ(light->texture, nullptr);
    EXPECT_EQ(light->ambient, 200);
    EXPECT_FALSE(light->AddLightM(10, 10, 200));
    EXPECT_EQ(light->GiveAnAdderess(false), nullptr);
    EXPECT_FALSE(light->IsInLimits(0, 0));
    for (int step = 0; step <= 5; ++step) light->Update(1, static_cast<LightStep>(step));
    light->Render(GenericPoint<float>(0, 0));
    light->AddBlockM(0, 0, 255);
    light->AddBlock(GenericRect<float>{0, 0, 32, 32}, 255);
    EXPECT_FALSE(light->Shutdown());
    EXPECT_TRUE(ThreadPool::GetInstance(1)->IsDone());
}

// The light is one shared instance, so each test shuts it down, while the graphics fixture is
// still up, to keep its maps from reaching the next test. Starting is left to the tests, as they
// differ in decay or expect a refusal.
class LightTest : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
        light = Light::GetInstance();
    }
    void TearDown() override {
        light->Shutdown();
        HeadlessGraphics::TearDown();
    }
    void Start(float decay = 4) { ASSERT_TRUE(light->StartLights(kView, kMargin, kBlock, decay, 200)); }
    // The world point at the middle of a block, with the camera at the origin.
    static int WorldX(int column) { return column * kBlock + kBlock / 2; }
    // Rows lie one after another, so (4, 3) is at 3 * 12 + 4 = 40. Nothing checks the range: c
    // must be 0 to 11 and r 0 to 10.
    unsigned char Dark(int c, int r) const { return light->darkness[r * light->gridWidth + c]; }
    // One frame up to combining: the reset, opaque blocks, one light, casting and combining.
    void CastAndCombine(int c, int r, unsigned char intensity, std::initializer_list<std::pair<int, int>> opaque) {
        // The order matters: the blocks must be in place before the rays are cast, and the layers
        // filled before they are combined into the darkness.
        light->Update(0, LightReset);
        for (const auto& [bc, br] : opaque) light->AddBlockM(WorldX(bc), WorldX(br), 255);
        ASSERT_TRUE(light->AddLightM(WorldX(c), WorldX(r), intensity));
        light->Update(0, LightCast);
        light->Update(0, LightCombine);
    }

    Light* light = nullptr;
};

TEST_F(LightTest, TheGridCoversTheViewAndItsMarginInBlocks) {
    Start();
    EXPECT_EQ(light->gridWidth, 12);
    EXPECT_EQ(light->gridHeight, 11);
    EXPECT_EQ(light->layerCount, 2);
    EXPECT_EQ(light->rays, 90);
    ASSERT_NE(light->texture, nullptr);
    EXPECT_EQ(light->texture->width, 12);
    EXPECT_EQ(light->texture->height, 11);
    for (int k = 0; k < 12 * 11; ++k) {
        ASSERT_EQ(light->darkness[k], 200);
        ASSERT_EQ(light->blocks[k], 0);
        ASSERT_EQ(light->pixels[k], 0xFFu) << "opaque black in RGBA8888";
    }
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < 12 * 11; ++k) ASSERT_EQ(light->layers[l][k], 200);
}

TEST_F(LightTest, WorldPointsMapToBlocksThatMoveWithTheCamera) {
    Start();
    struct Row {
        GenericRect<int> camera;
        int px, py;
        int c, r;
    };
    // The division drops its fraction toward zero: -17 / 16 gives -1, not -2. A camera at 40
    // counts as 32, so x 72 falls in (72 - 32) / 16 = 2.5, column 2.
    const Row rows[] = {
        {{0, 0, 160, 144}, 0, 0, 0, 0},     {{0, 0, 160, 144}, 31, 31, 1, 1}, {{0, 0, 160, 144}, 72, 56, 4, 3},
        {{0, 0, 160, 144}, -17, 5, -1, 0},  {{20, 0, 160, 144}, 72, 56, 3, 3},  // snapped to 16
        {{40, 33, 160, 144}, 72, 56, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.px) + "," + std::to_string(row.py));
        Camera::pos = row.camera;
        const GenericPoint<int> block = light->BlockOf(row.px, row.py);
        EXPECT_EQ(block.x, row.c);
        EXPECT_EQ(block.y, row.r);
    }
}

// The pool of layers grows as its last free one is handed out, not at the next request: with two
// layers, the second call already raises the count to 6.
TEST_F(LightTest, LayersAreHandedOutAndGrownFourAtATime) {
    Start();
    unsigned char* first = light->GiveAnAdderess(false);
    EXPECT_EQ(first, light->layers[0]);
    EXPECT_EQ(light->layerCount, 2);
    unsigned char* second = light->GiveAnAdderess(true);
    EXPECT_EQ(light->layerCount, 6);
    EXPECT_EQ(second, light->layers[1]);
    EXPECT_EQ(second[0], 200);
    // New layers hold 0 until handing out fills them with the ambient 200, as layer 2 shows below.
    // Combined while still 0, a layer would count as brightened by 200.
    for (int l = 2; l < 6; ++l) EXPECT_EQ(light->layers[l][5], 0) << "new layer " << l;
    EXPECT_EQ(light->GiveAnAdderess(false), light->layers[2]);
    EXPECT_EQ(light->layerCount, 6);
    EXPECT_EQ(light->layers[2][7], 200);
}

TEST_F(LightTest, OverlappingLightsAddUp) {
    Start();
    light->Update(0, LightReset);
    const int k = 3 * 12 + 4;
    // A layer holds the darkness left under its light, so the brightening is 200 less that value.
    // The two add up to 130, which leaves 70.
    light->GiveAnAdderess(false)[k] = 150;  // brightened by 50
    light->GiveAnAdderess(false)[k] = 120;  // and by 80
    light->darkness[k + 1] = 190;
    Job job;
    job.x = 0;
    job.y = 11;
    light->Reduce(nullptr, job);
    EXPECT_EQ(light->darkness[k], 200 - 130);
    EXPECT_EQ(light->darkness[k + 1], 190) << "never darker than it started";
    EXPECT_EQ(light->darkness[0], 200);
}

TEST_F(LightTest, AnEvenDarknessBecomesADeepBluePixel) {
    Start();
    Job job;
    job.x = 0;
    job.y = 11;
    light->Gen(nullptr, job);
    EXPECT_EQ(light->pixels[5 * 12 + 5], RenderHelp::FormatRGBA2(13, 13, 183, 200));
    EXPECT_EQ(light->pixels[0], RenderHelp::FormatRGBA2(13, 13, 183, 200)) << "a corner has fewer neighbours";
    // A corner's average must be divided by the number of cells that exist. Divided by the count
    // of a full neighbourhood it would fall below 200 and brighten the map's edge.
    EXPECT_EQ(light->GetAround(light->darkness, 0, 0), 200);
}

TEST_F(LightTest, AnOpaqueBlockIsLitButStopsTheRay) {
    Start(4);
    CastAndCombine(4, 3, 40, {{6, 3}});
    EXPECT_EQ(Dark(4, 3), 0);
    EXPECT_LT(Dark(6, 3), 200);
    // Columns 6 and 2 are both two blocks from the light. Equal values mean that a ray lights a
    // block before the block's opacity stops it.
    EXPECT_EQ(Dark(6, 3), Dark(2, 3)) << "lit as the clear block as far the other way";
    EXPECT_EQ(Dark(7, 3), 200) << "nothing passes the opaque block";
    EXPECT_LT(Dark(1, 3), 200) << "the other way the light goes on";
    EXPECT_EQ(light->pending, 2);
}

TEST_F(LightTest, LightFadesWithDistanceUntilTheRayEnds) {
    Start(4);
    // Intensity 200: a reach of 99, a strength of 198 at the light.
    CastAndCombine(5, 5, 200, {});
    EXPECT_EQ(Dark(5, 5), 0);
    int last = 0;
    for (int c = 6; c < 12; ++c) {
        EXPECT_GE(Dark(c, 5), last) << "column " << c;
        EXPECT_LT(Dark(c, 5), 200) << "column " << c;
        last = Dark(c, 5);
    }
    EXPECT_LE(Dark(6, 5), 12) << "the nearest blocks are almost fully lit";
}

// Half of 1 in whole numbers, less one, is -1, which a byte holds as 255. The same sum gives 99
// for an intensity of 200.
TEST_F(LightTest, IntensitiesBelowTwoReachFarthest) {
    Start(4);
    // The reach byte wraps to 255 and is cut to 127: a strength of 254.
    light->Update(0, LightReset);
    ASSERT_TRUE(light->AddLightM(WorldX(0), WorldX(0), 1));
    EXPECT_EQ(ThreadPool::GetInstance(1)->jobs.back().radius, 255);
    light->Update(0, LightCast);
    light->Update(0, LightCombine);
    // Column 11 is the far edge of the grid. Of the strength of 254, up to 54 may be lost on the
    // way and the ambient 200 is still cleared.
    EXPECT_EQ(Dark(11, 0), 0) << "every block it reaches is fully lit";
}

TEST_F(LightTest, PointsOutsideTheGridAreRefusedOrSkipped) {
    Start();
    light->Update(0, LightReset);
    EXPECT_FALSE(light->AddLightM(-40, 20, 100));
    EXPECT_FALSE(light->AddLightM(20, 5000, 100));
    EXPECT_TRUE(ThreadPool::GetInstance(1)->IsDone());
    // This point is in column -2 of row 1. Used unchecked, its index would be 12 - 2 = 10, a block
    // at the other end of row 0.
    light->AddBlockM(-40, 20, 9);
    light->AddBlock(GenericRect<float>{150, 150, 200, 200}, 9);  // partly inside
    int set = 0;
    for (int k = 0; k < 12 * 11; ++k) set += light->blocks[k] != 0;
    EXPECT_GT(set, 0);
    EXPECT_EQ(light->blocks[10 * 12 + 11], 9);
    // The first opacity stays.
    light->AddBlockM(WorldX(11), WorldX(10), 100);
    EXPECT_EQ(light->blocks[10 * 12 + 11], 9);
}

TEST_F(LightTest, ARectangleMarksEveryBlockItStartsIn) {
    Start();
    light->Update(0, LightReset);
    // From x 32 a width of 33 ends at 65, just inside column 4. From y 16 a height of 16 ends at
    // 32, where row 2 begins, so row 2 stays clear.
    light->AddBlock(GenericRect<float>{WorldX(2) - 8.0f, WorldX(1) - 8.0f, 33, 16}, 50);
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 11; ++r) {
            const bool inside = r == 1 && c >= 2 && c <= 4;  // 33 / 16 takes three columns
            EXPECT_EQ(light->blocks[r * 12 + c], inside ? 50 : 0) << c << "," << r;
        }
}

TEST_F(LightTest, GridsThatCouldNotWorkAreRefused) {
    struct Row {
        const char* name;
        GenericPoint<float> size, margin;
        unsigned short block;
        float decay;
    };
    const GenericPoint<float> none(0, 0);
    // A block size of 0 would divide by zero, and 192 / 400 leaves no column. NaN fails every
    // ordered comparison, so a check written as decay <= 0 would let it through.
    const Row rows[] = {
        {"block size 0", kView, kMargin, 0, 4},
        {"decay 0", kView, kMargin, 16, 0},
        {"a negative decay", kView, kMargin, 16, -1},
        {"a decay that is no number", kView, kMargin, 16, std::numeric_limits<float>::quiet_NaN()},
        {"no blocks", none, none, 16, 4},
        {"blocks larger than the view", kView, kMargin, 400, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A running light is set up for each row, because a refused start must also drop the
        // texture of the one before it.
        Start();
        testkit::LogCapture log;
        EXPECT_FALSE(light->StartLights(row.size, row.margin, row.block, row.decay, 200));
        EXPECT_TRUE(log.Mentions("Cannot start lights"));
        EXPECT_EQ(light->texture, nullptr);
        EXPECT_FALSE(light->AddLightM(10, 10, 100));
        light->Update(0, LightReset);
    }
}

TEST_F(LightTest, ShuttingDownFreesTheMapsAndARestartRebuildsThem) {
    Start();
    light->GiveAnAdderess(false);
    light->GiveAnAdderess(false);
    ASSERT_EQ(light->layerCount, 6);
    testkit::LogCapture log;
    EXPECT_TRUE(light->Shutdown());
    EXPECT_TRUE(testkit::InOrder(log.Lines(), {"[Shutdown] Deleting light.", "[Shutdown] Light deleted."}, nullptr));
    EXPECT_EQ(light->texture, nullptr);
    EXPECT_EQ(light->layers, nullptr);
    // The width outlives the maps, so a width above 0 does not mean that the light is running; the
    // texture is what tells.
    EXPECT_EQ(light->gridWidth, 12);
    EXPECT_FALSE(light->Shutdown());
    Start();
    EXPECT_EQ(light->layerCount, 2);
    EXPECT_EQ(light->usedLayers, 0);
}

TEST_F(LightTest, TheClosingStepGeneratesOnlyWhenNothingRanSinceTheReset) {
    Start();
    light->Update(0, LightReset);
    light->Update(0, LightClose);
    EXPECT_TRUE(light->done);
    EXPECT_TRUE(light->closing);
    EXPECT_EQ(light->pixels[0], RenderHelp::FormatRGBA2(13, 13, 183, 200));

    light->done = false;
    light->Update(0, LightGenerate);
    // This count is no longer zero, which tells the closing step that work has run since the
    // reset. It then generates nothing and leaves done as it was set by hand.
    EXPECT_EQ(light->pending, 1) << "one generation job per worker";
    light->Update(0, LightClose);
    EXPECT_FALSE(light->done);
}

// One frame drawn at (16, 16) with the camera at the origin: each block's pixel fills
// its 16 x 16 cell of the screen, blended over what was there.
TEST_F(LightTest, TheTextureIsStretchedOverTheViewOneCellPerBlock) {
    Start(4);
    CastAndCombine(4, 3, 40, {{6, 3}});
    light->Update(0, LightGenerate);
    const uint32_t white = 0xFFFFFFFF;
    Clear(white);
    // Half the margin as the position puts the grid's corner at screen (0, 0), from where it
    // covers 12 * 16 = 192 by 11 * 16 = 176 pixels.
    light->Render(GenericPoint<float>(16, 16));
    // Over white, a source of 13 at alpha 200 gives (13 * 200 + 255 * 55) / 255 = 65.
    const auto blend = [](int source, int alpha) { return (source * alpha + 255 * (255 - alpha)) / 255; };
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 12; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            const uint32_t word = light->pixels[r * 12 + c];
            // The light's words carry red in the top byte and alpha in the lowest, while the words
            // read back from the screen carry red in the lowest, hence the different shifts below.
            const int red = word >> 24, green = (word >> 16) & 0xFF, blue = (word >> 8) & 0xFF, alpha = word & 0xFF;
            const uint32_t shown = Pixel(16 * c + 8, 16 * r + 8);
            EXPECT_NEAR(int(shown & 0xFF), blend(red, alpha), 3);
            EXPECT_NEAR(int((shown >> 8) & 0xFF), blend(green, alpha), 3);
            EXPECT_NEAR(int((shown >> 16) & 0xFF), blend(blue, alpha), 3);
        }
    EXPECT_EQ(Pixel(192, 100), white) << "nothing right of the grid";
    EXPECT_EQ(Pixel(100, 176), white) << "nothing below it";
}

}  // namespace
