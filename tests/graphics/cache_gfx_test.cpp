#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "sound/soundpool.h"

#include "graphics/assetmanager.h"
#include "graphics/sprite.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"
#include "support/sanitizer.h"

namespace shades = testkit::shades;
using testkit::WriteWholeFile;

namespace {

// 100 frames of 16-bit mono silence.
std::string SilentWav() {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string samples(200, '\0');
    return "RIFF" + u32(36 + 200) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) +
           u16(2) + u16(16) + "data" + u32(200) + samples;
}

class CacheTest : public testkit::HeadlessGraphics {
protected:
    std::string Png(const std::string& name, int w, int h, uint32_t color) {
        const std::vector<uint32_t> pixels(static_cast<size_t>(w * h), color);
        WriteWholeFile(folder.File(name), testkit::EncodePng(w, h, pixels));
        return folder.File(name);
    }
    static GenericPoint<int> Size(const chain_ptr<SDL_Texture>& handle) {
        GenericPoint<int> size;
        SDL_QueryTexture(handle.get(), nullptr, nullptr, &size.x, &size.y);
        return size;
    }
    testkit::TempFolder folder;
    AssetMannager cache;
};

TEST_F(CacheTest, OnePathIsDecodedOncePerCache) {
    const std::string path = Png("a.png", 4, 4, shades::Dark);
    const chain_ptr<SDL_Texture> first = cache.makeTexture(false, path, false);
    ASSERT_TRUE(first.loaded());
    Png("a.png", 8, 2, shades::Dark);  // a second decode would see this
    const chain_ptr<SDL_Texture> second = cache.makeTexture(false, path, false);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(Size(second), GenericPoint<int>(4, 4));

    AssetMannager other;
    EXPECT_EQ(other.id, cache.id + 1);
    const chain_ptr<SDL_Texture> elsewhere = other.makeTexture(false, path, false);
    EXPECT_NE(elsewhere.get(), first.get());
    EXPECT_EQ(Size(elsewhere), GenericPoint<int>(8, 2));
}

TEST_F(CacheTest, FailedLoadLeavesAnEmptyEntryAndIsTriedAgain) {
    const std::string path = folder.File("late.png");
    EXPECT_TRUE(cache.makeTexture(false, path, false).empty());
    EXPECT_EQ(cache.textures.count(path), 1u);
    WriteWholeFile(folder.File("corrupt.png"), "\x89PNG\r\n\x1a\n not really");
    EXPECT_FALSE(cache.makeTexture(false, folder.File("corrupt.png"), false).loaded());
    Png("late.png", 2, 2, shades::Light);
    EXPECT_TRUE(cache.makeTexture(false, path, false).loaded());
}

// Callers name a path by a literal, a string or a view into a longer one; each form finds
// the one entry, and a view loads the file it names, not the rest of its buffer.
TEST_F(CacheTest, EveryFormOfAPathFindsItsOneEntry) {
    const std::string path = Png("forms.png", 4, 2, shades::Dark);
    Png("forms.png.old", 8, 8, shades::Dark);
    const std::string longer = path + ".old";
    const chain_ptr<SDL_Texture> first =
        cache.makeTexture(false, std::string_view(longer).substr(0, path.size()), false);
    ASSERT_TRUE(first.loaded());
    EXPECT_EQ(Size(first), GenericPoint<int>(4, 2));
    const chain_ptr<SDL_Texture> forms[] = {cache.makeTexture(false, path, false),
                                            cache.makeTexture(false, path.c_str(), false),
                                            cache.makeTexture(false, std::string_view(path), false)};
    for (const chain_ptr<SDL_Texture>& form : forms) EXPECT_TRUE(form == first);
    EXPECT_EQ(cache.textures.size(), 1u);
    EXPECT_EQ(cache.textures.count(std::string_view(path)), 1u);
}

TEST_F(CacheTest, ForcedReloadSwapsTheTextureUnderEveryHolder) {
    const std::string path = Png("swap.png", 8, 8, shades::Darkest);
    const Sprite before(cache.makeTexture(false, path, false), "swap", 1, 1.0f, 1, false);
    const Sprite copy = before;
    Png("swap.png", 8, 8, shades::Lightest);
    // A forced request for a new key is a first load.
    EXPECT_TRUE(cache.makeTexture(true, Png("new.png", 1, 1, shades::Dark), false).loaded());
    const chain_ptr<SDL_Texture> reloaded = cache.makeTexture(true, path, false);
    ASSERT_TRUE(reloaded.loaded());
    EXPECT_TRUE(reloaded == before.texture);
    Sprite drawn = copy;
    drawn.Render(0, 0, 0);
    EXPECT_EQ(Pixel(4, 4), shades::Lightest);

    // A forced reload that cannot decode keeps what is there.
    WriteWholeFile(folder.File("swap.png"), "broken");
    EXPECT_TRUE(cache.makeTexture(true, path, false).empty());
    EXPECT_TRUE(before.IsLoaded());
    EXPECT_EQ(before.texture.get(), reloaded.get());
}

TEST_F(CacheTest, ReplacerRequestOfACachedPathReturnsItUnchangedUnlessForced) {
    const std::string path = Png("shade.png", 2, 2, shades::Darkest);
    const chain_ptr<SDL_Texture> plain = cache.makeTexture(false, path, false);
    ColorReplacer red;
    red.AddReplacer(shades::Darkest, 0xFF0000FF);
    EXPECT_TRUE(cache.makeTexture(false, path, red, false) == plain);
    Sprite s(plain, "shade", 1, 1.0f, 1, false);
    s.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), shades::Darkest);
    EXPECT_TRUE(cache.makeTexture(true, path, red, false) == plain);
    s.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
}

TEST_F(CacheTest, EraseDestroysAndALaterRequestLoadsAnew) {
    AssetMannager empty;
    EXPECT_TRUE(empty.erase());
    const std::string path = Png("e.png", 2, 2, shades::Dark);
    cache.makeTexture(false, path, false);
    EXPECT_TRUE(cache.erase());
    EXPECT_TRUE(cache.textures.empty());
    const chain_ptr<SDL_Texture> again = cache.makeTexture(false, path, false);
    EXPECT_TRUE(again.loaded());
}

// As every level does: a cache of its own loads its images, a holder keeps a handle past
// the erase, the cache is erased and goes. A holder reads nothing after the erase, and
// the rounds keep nothing on the heap that grows with their number.
TEST_F(CacheTest, ErasedCachesLeaveNothingThatGrowsWithReloads) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // The sanitizer serves the heap itself: glibc's live total reads 0 there, whatever leaks.
    if (TOLVANU_ASAN) GTEST_SKIP() << "mallinfo2() tells nothing under AddressSanitizer, which keeps its own heap";
    constexpr int kImages = 24;
    std::vector<std::string> paths;
    for (int i = 0; i < kImages; ++i) paths.push_back(Png("level" + std::to_string(i) + ".png", 2, 2, shades::Dark));
    std::vector<chain_ptr<SDL_Texture>> outliving(kImages);
    auto round = [&] {
        AssetMannager level;
        for (int i = 0; i < kImages; ++i) outliving[i] = level.makeTexture(false, paths[i], false);
        level.erase();
    };
    // The first rounds settle what the renderer and the tables keep for good.
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) round();
    for (const chain_ptr<SDL_Texture>& handle : outliving) EXPECT_FALSE(handle.loaded());
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kRounds; ++i) round();
    const size_t after = mallinfo2().uordblks;
    for (const chain_ptr<SDL_Texture>& handle : outliving) EXPECT_FALSE(handle.loaded());
    // Two cells of 8 bytes for each image of each round would be 77 KB at least.
    EXPECT_LE(after, before + 1024) << "allocated " << before << " -> " << after << " over " << kRounds << " rounds";
#else
    GTEST_SKIP() << "the allocator tells no live total here";
#endif
}

// A sprite of a level that ends keeps its handle past the erase: it draws nothing from
// then on, also once the path is loaded again, here or in the next level's cache and
// with another palette, while the new holders draw the new texture.
TEST_F(CacheTest, AHolderPastAnEraseNeverSeesALaterLoadOfItsPath) {
    const std::string path = Png("kept.png", 2, 2, shades::Darkest);
    AssetMannager level;
    Sprite kept(level.makeTexture(false, path, false), "kept", 1, 1.0f, 1, false);
    ASSERT_TRUE(kept.IsLoaded());
    level.erase();
    EXPECT_FALSE(kept.IsLoaded());
    ColorReplacer red;
    red.AddReplacer(shades::Darkest, 0xFF0000FF);
    AssetMannager next;
    Sprite fresh(next.makeTexture(false, path, red, false), "fresh", 1, 1.0f, 1, false);
    const chain_ptr<SDL_Texture> again = level.makeTexture(false, path, false);
    ASSERT_TRUE(fresh.IsLoaded());
    ASSERT_TRUE(again.loaded());
    EXPECT_FALSE(kept.IsLoaded()) << "the old holder sees a texture loaded after its erase";
    EXPECT_FALSE(kept.texture == fresh.texture || kept.texture == again);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const uint32_t cleared = Pixel(0, 0);
    kept.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), cleared);
    fresh.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    next.erase();
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_TRUE(again.loaded());
}

TEST_F(CacheTest, StreamFormKeysByNameAndLeavesTheStreamOpen) {
    testkit::LogCapture log;
    EXPECT_TRUE(cache.makeTexture(false, static_cast<SDL_RWops*>(nullptr), "x", false).empty());
    const std::string png = testkit::EncodePng(3, 1, std::vector<uint32_t>(3, shades::Light));
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    const chain_ptr<SDL_Texture> handle = cache.makeTexture(false, stream, "stream:one", false);
    EXPECT_TRUE(handle.loaded());
    EXPECT_TRUE(cache.makeTexture(false, static_cast<SDL_RWops*>(nullptr), "stream:one", false) == handle);
    SDL_RWclose(stream);
    SDL_RWops* junk = SDL_RWFromConstMem("junk", 4);
    EXPECT_TRUE(cache.makeTexture(false, junk, "stream:junk", false).empty());
    SDL_RWclose(junk);
    EXPECT_TRUE(log.Mentions("[makeTexture] Failed to create. stream:junk in " + std::to_string(cache.id)));
}

TEST_F(CacheTest, VerboseCacheNamesEveryLoad) {
    testkit::LogCapture log;
    cache.verbose = true;
    const std::string path = Png("v.png", 2, 2, shades::Dark);
    cache.makeTexture(false, path, false);
    cache.makeTexture(true, path, false);
    ColorReplacer none;
    cache.makeTexture(true, path, none, false);
    const std::string id = std::to_string(cache.id);
    EXPECT_TRUE(log.Mentions("[makeTexture] Made texture for [" + path + "] in  manager " + id));
    EXPECT_TRUE(log.Mentions("[makeTexture] FORCED: Made texture for [" + path + "] in  manager " + id));
    EXPECT_TRUE(log.Mentions("[makeTexture] FORCED: Made replace texture for [" + path + "] in  manager " + id));
}

TEST_F(CacheTest, MakeSpriteGivesAOneFrameSpriteOrAnEmptyOne) {
    const std::string path = Png("m.png", 12, 6, shades::Dark);
    const Sprite s = cache.make<Sprite>(path.c_str());
    EXPECT_TRUE(s.IsLoaded());
    EXPECT_EQ(s.GetName(), path);
    EXPECT_EQ(s.GetGrid(), GenericPoint<int>(12, 6));
    ColorReplacer replacer;
    EXPECT_TRUE(cache.make<Sprite>(path, replacer).texture == s.texture);
    EXPECT_FALSE(cache.make<Sprite>(folder.File("none.png").c_str()).IsLoaded());
    EXPECT_TRUE(replacer.replaced.empty());  // the cache worked on its own copy
}

TEST_F(CacheTest, SoundsAreDecodedOncePerCacheAndFreedByErase) {
    const std::string path = folder.File("beep.wav");
    WriteWholeFile(path, SilentWav());
    ConfigManager::GetInstance()->SetAudio(false);
    EXPECT_TRUE(cache.makeSound(false, path).empty());  // audio is off: nothing decodes
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_TRUE(alcMakeContextCurrent(context));
    ConfigManager::GetInstance()->SetAudio(true);
    const chain_ptr<BufferData> first = cache.makeSound(false, path);
    ASSERT_TRUE(first.loaded());
    const ALuint buffer = first.get()->buffer;
    EXPECT_NE(buffer, 0u);
    EXPECT_TRUE(cache.makeSound(false, path) == first);
    EXPECT_EQ(first.get()->buffer, buffer);
    // A forced reload puts a new record in the same slot and drops the old buffer.
    EXPECT_TRUE(cache.makeSound(true, path) == first);
    EXPECT_NE(first.get()->buffer, buffer);
    EXPECT_FALSE(alIsBuffer(buffer));
    const ALuint second = first.get()->buffer;
    EXPECT_TRUE(cache.makeSound(false, static_cast<SDL_RWops*>(nullptr), "b").empty());
    // A source of the pool still holding the buffer is stopped and detached first.
    SoundPool* pool = SoundPool::GetInstance(true);
    ASSERT_GT(pool->count, 0);
    const ALuint source = pool->sources[0];
    alSourcei(source, AL_BUFFER, static_cast<ALint>(second));
    alSourcePlay(source);
    EXPECT_TRUE(cache.erase());
    ALint attached = -1;
    alGetSourcei(source, AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_TRUE(cache.sounds.empty());
    EXPECT_FALSE(alIsBuffer(second));
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

TEST_F(CacheTest, GlobalAndUiCachesAreSingletons) {
    EXPECT_EQ(GlobalAssetManager::GetInstance(), GlobalAssetManager::GetInstance());
    EXPECT_EQ(UIAssetManager::GetInstance(), UIAssetManager::GetInstance());
    EXPECT_NE(GlobalAssetManager::GetInstance()->id, UIAssetManager::GetInstance()->id);
}

}  // namespace
