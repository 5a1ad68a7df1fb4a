// Pixel buffers with their textures, lockable surfaces read from images, and the
// registry of texture arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screenmanager.h"
#include "graphics/smartsurface.h"
#include "graphics/smarttexture.h"
#include "graphics/smarttexturemanager.h"
#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace {

// Read-back words carry alpha in the top byte, so an untouched pixel of the cleared window is
// opaque black and not 0.
constexpr uint32_t kBlack = 0xFF000000;
// Green in the texture's RGBA8888 word, and as the screen reads it back.
constexpr uint32_t kGreenWord = 0x00FF00FF;
constexpr uint32_t kGreenShown = 0xFF00FF00;

using SmartTextureTest = testkit::HeadlessGraphics;

// The texture is built at (70, 90) but drawn at the point given to Render, so (70, 90) has to stay
// black.
TEST_F(SmartTextureTest, DrawsAtTheLogicalPointAtScaleOneUnderAScreenTexture) {
    SmartTexture texture(70, 90, 4, 2, true, false);
    ASSERT_NE(texture.texture, nullptr);
    for (int i = 0; i < 8; ++i) texture.pixels[i] = kGreenWord;
    texture.UpdateTexture();
    ScreenManager* screen = ScreenManager::GetInstance();
    Mapping(4, 0, 0);
    // A non-null screenTexture is enough to switch the draw to scale one: the 4 x 2 block lands at
    // (10, 20), where scale 4 would put it at (40, 80). The 8 x 8 texture is never made the render
    // target, so the pixels still reach the window that Read looks at.
    screen->screenTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    texture.Render(GenericPoint<int>(10, 20), 0);
    SDL_DestroyTexture(screen->screenTexture);
    // ScreenManager is shared by the whole process, so the destroyed texture must not stay in it.
    screen->screenTexture = nullptr;
    for (uint32_t p : Read(SDL_Rect{10, 20, 4, 2})) EXPECT_EQ(p, kGreenShown);
    // The block covers x 10 to 13 and y 20 to 21; the first four points lie one pixel outside each
    // edge.
    for (const auto& [x, y] : {std::pair{9, 20}, std::pair{14, 20}, std::pair{10, 19}, std::pair{10, 22},
                               std::pair{70, 90}})
        EXPECT_EQ(Pixel(x, y), kBlack) << x << "," << y;
}

TEST_F(SmartTextureTest, KeepsATextureItDoesNotOwn) {
    SDL_Texture* kept = nullptr;
    {
        // The inner scope destroys the SmartTexture before its SDL texture is queried. With these
        // flags the handle outlives it, and the test has to destroy the handle itself.
        SmartTexture texture(0, 0, 2, 2, false, true);
        kept = texture.texture;
        ASSERT_NE(kept, nullptr);
    }
    int w = 0;
    EXPECT_EQ(SDL_QueryTexture(kept, nullptr, nullptr, &w, nullptr), 0) << "still alive";
    EXPECT_EQ(w, 2);
    SDL_DestroyTexture(kept);
}

TEST_F(SmartTextureTest, SizesNoTextureCouldHaveGiveAnEmptyRecord) {
    // Zero and negative sides come first, then one side too long in each direction.
    const std::pair<int, int> sizes[] = {{0, 4}, {4, 0}, {-3, 4}, {4, -1}, {9000, 2}, {2, 100000}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        testkit::LogCapture log;
        SmartTexture texture(0, 0, w, h, true, false);
        EXPECT_TRUE(log.Mentions("Refused a texture of"));
        EXPECT_EQ(texture.pixels, nullptr);
        EXPECT_EQ(texture.texture, nullptr);
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        // Nothing is asserted here: both calls have to return without using the null buffer and
        // texture.
        texture.UpdateTexture();
        texture.Render(GenericPoint<int>(0, 0), 0);
    }
}

TEST(SmartTextureManager, HandsOutNumberedArraysOfNullPointers) {
    SmartTextureManager* manager = SmartTextureManager::GetInstance();
    EXPECT_EQ(manager, SmartTextureManager::GetInstance());
    int first = -1;
    SmartTexture** a = manager->Alloc(3, first);
    SmartTexture** b = manager->Alloc(2);
    // Ids count up from 0 in the shared manager, so this holds only if nothing in the same process
    // has allocated from it before.
    EXPECT_EQ(first, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], nullptr);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(b[i], nullptr);
    EXPECT_EQ(manager->Get(0), a);
    EXPECT_EQ(manager->Get(1), b);
    EXPECT_EQ(manager->sizes[1], 2);
    EXPECT_EQ(manager->Get(5), nullptr);
    int id = -1;
    EXPECT_NE(manager->Alloc(1, id), nullptr);
    EXPECT_EQ(id, 2);
}

TEST(SmartTextureManager, RefusesANegativeLength) {
    // A local manager starts with its own count and leaves the shared one's ids alone.
    SmartTextureManager manager;
    testkit::LogCapture log;
    int id = 7;
    EXPECT_EQ(manager.Alloc(-1, id), nullptr);
    // The 7 shows that a refused call leaves the caller's id as it was; nextId likewise is not
    // used up.
    EXPECT_EQ(id, 7);
    EXPECT_EQ(manager.nextId, 0);
    EXPECT_TRUE(log.Mentions("Cannot make an array of -1 textures"));
}

class SmartSurfaceTest : public testkit::HeadlessGraphics {
protected:
    // A 3 x 2 image whose pixel (x, y) is the packed colour (40x + 1, 50y + 2, 7, 255).
    static uint32_t Expected(unsigned x, unsigned y) { return (40 * x + 1) + ((50 * y + 2) << 8) + (7 << 16) + (255u << 24); }
    // Pixels go in row by row, so (x, y) sits at index 3y + x. Every pixel has its own colour, (2,
    // 1) being 0xFF073451, so swapped axes or a wrong pitch would show.
    std::string Image() const {
        std::vector<uint32_t> pixels;
        for (unsigned y = 0; y < 2; ++y)
            for (unsigned x = 0; x < 3; ++x) pixels.push_back(Expected(x, y));
        return testkit::EncodePng(3, 2, pixels);
    }
    // The surface must come in unlocked, because a second lock is refused, and it is left unlocked
    // again.
    void ExpectImage(SmartSurface& surface) {
        EXPECT_EQ(surface.width, 3);
        EXPECT_EQ(surface.height, 2);
        ASSERT_TRUE(surface.lockTexture());
        for (unsigned y = 0; y < 2; ++y)
            for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(surface.getPixel32(x, y), Expected(x, y)) << x << "," << y;
        EXPECT_TRUE(surface.unlockTexture());
    }

    testkit::TempFolder folder;
};

TEST_F(SmartSurfaceTest, LoadsAPlainFileOrAnArchiveEntry) {
    const std::string plain = folder.Write("picture.png", Image());
    SmartSurface fromFile(plain);
    ExpectImage(fromFile);

    testkit::ArchiveWriter archive;
    archive.Add("inside.png", Image());
    ASSERT_TRUE(archive.Save(folder.File("pics.krat")));
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(folder.File("pics.krat"), "pics"));
    SmartSurface fromArchive;
    // The part before the colon is the name the archive was loaded under, the rest is the entry
    // inside it.
    EXPECT_TRUE(fromArchive.loadFromFile("pics:inside.png"));
    ExpectImage(fromArchive);
    // The resource manager is shared too, so the archive is dropped before other tests run.
    ResourceManager::GetInstance()->ClearAll();
}

TEST_F(SmartSurfaceTest, ReportsWhatItCannotLoad) {
    folder.Write("broken.png", "not an image");
    for (const std::string& path : {folder.File("missing.png"), folder.File("broken.png"), std::string("nope:x.png")}) {
        SCOPED_TRACE(path);
        // Each round starts from a loaded image, so that the null texture and zero width
        // afterwards come from the failed load.
        SmartSurface surface(folder.Write("picture.png", Image()));
        testkit::LogCapture log;
        EXPECT_FALSE(surface.loadFromFile(path));
        EXPECT_TRUE(log.Mentions("Cannot read the image [" + path + "]"));
        EXPECT_EQ(surface.texture, nullptr) << "the old image is let go";
        EXPECT_EQ(surface.width, 0);
        EXPECT_FALSE(surface.lockTexture());
    }
}

TEST_F(SmartSurfaceTest, LocksOnceAndUnlocksOnce) {
    SmartSurface surface(folder.Write("picture.png", Image()));
    // Pixel (0, 0) is really 0xFF070201, so 0 can only mean that nothing was read.
    EXPECT_EQ(surface.getPixel32(0, 0), 0u) << "unlocked";
    EXPECT_TRUE(surface.lockTexture());
    EXPECT_FALSE(surface.lockTexture());
    EXPECT_NE(surface.pitch, 0);
    // Column 3 and row 2 are the first ones outside a 3 x 2 image. The last pair would overflow 32
    // bits if its coordinates were multiplied before a range check.
    for (const auto& [x, y] : {std::pair{3u, 0u}, std::pair{0u, 2u}, std::pair{100000u, 100000u}})
        EXPECT_EQ(surface.getPixel32(x, y), 0u) << "outside: " << x << "," << y;
    EXPECT_TRUE(surface.unlockTexture());
    EXPECT_FALSE(surface.unlockTexture());
    EXPECT_EQ(surface.lockedPixels, nullptr);
    EXPECT_EQ(surface.pitch, 0);
}

TEST_F(SmartSurfaceTest, DrawsItsImageOrTheClip) {
    SmartSurface surface(folder.Write("picture.png", Image()));
    Mapping(2, 0, 0);
    // At scale 2 the 3 x 2 image fills x 20 to 25 and y 20 to 23, so (25, 23) is its last pixel
    // and (26, 20) the first beside it.
    surface.Render(10, 10, nullptr, 0, nullptr, SDL_FLIP_NONE);
    EXPECT_EQ(Pixel(20, 20), Expected(0, 0));
    EXPECT_EQ(Pixel(25, 23), Expected(2, 1));
    EXPECT_EQ(Pixel(26, 20), kBlack);
    Clear(kBlack);
    // The clip picks the single source pixel (2, 1), drawn as a 2 x 2 block. The whole image would
    // also have covered (2, 0).
    SDL_Rect clip{2, 1, 1, 1};
    surface.Render(0, 0, &clip, 0, nullptr, SDL_FLIP_NONE);
    EXPECT_EQ(Pixel(1, 1), Expected(2, 1));
    EXPECT_EQ(Pixel(2, 0), kBlack);
    // A surface that never loaded must accept every call, and its destructor still runs after the
    // explicit free.
    SmartSurface empty;
    empty.Render(0, 0, nullptr, 0, nullptr, SDL_FLIP_NONE);
    empty.setAlpha(3);
    empty.free();
}

}  // namespace
