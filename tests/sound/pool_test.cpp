/*
 * Exercises the fixed set of OpenAL sources that sounds borrow to play: which one is handed out,
 * what happens when all are busy, and how a buffer is taken off the sources that use it. Playing
 * and paused sources count as taken; a stopped one can be handed out again, lowest index first.
 * Tests play sounds, then compare them with pool->sources and pool->classes, which run in
 * parallel, or ask OpenAL directly. The last test uses no fixture, as it needs a pool built
 * without a context.
 */
#include <AL/al.h>

#include <array>
#include <cstdio>

#include "sound/sound.h"
#include "graphics/assetmanager.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"
#include "sound/soundtest.h"

namespace {
class PoolTest : public PlayingTest {
protected:
    void SetUp() override {
        PlayingTest::SetUp();
        // The tests index sources directly, so setup fails here if the device granted fewer than
        // the full set.
        ASSERT_EQ(pool->count, SoundPool::kSources);
    }
    // Sounds 0 .. n-1 looping, one on each of the pool's first n sources.
    void PlayMany(int n) {
        // Looping keeps every source busy however long a test takes. A failed ASSERT in this
        // helper ends the helper, not the test that called it.
        for (int i = 0; i < n; ++i) {
            sounds[i] = Sound(Handle(), "second");
            ASSERT_TRUE(sounds[i].Play(true));
            ASSERT_EQ(sounds[i].source, pool->sources[i]);
        }
    }

    std::array<Sound, SoundPool::kSources> sounds;
};

TEST_F(PoolTest, SeventeenthRequestFindsNothingUntilOneStops) {
    PlayMany(16);
    EXPECT_EQ(pool->GetSource(0), 0u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"No sound sources left "});
    log.Clear();
    Sound late(Handle(), "second");
    EXPECT_FALSE(late.Play(false));
    EXPECT_EQ(late.source, 0u);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"No sound sources left ", "Cant find any source"}));

    // Stopping a sound frees its slot, and GetSource records the class it was asked for there.
    sounds[5].Stop();
    EXPECT_EQ(pool->GetSource(2), pool->sources[5]);
    EXPECT_EQ(pool->classes[5], 2);
}

// Every source busy while many creatures sound (a request a frame and more): the lines
// come whole a few times, then only a count now and then, for play and play-once alike.
TEST_F(PoolTest, RequestsThatFindNoSourceAreToldAFewTimesThenCounted) {
    PlayMany(16);
    Sound late(Handle(), "second");
    const std::string path = "sound_pool_flood.wav";
    ASSERT_TRUE(WriteWholeFile(path, MakeWav(WavLayout())));
    // The first 10 failures log two lines each, 20 in all. One line then announces the counting,
    // and failures 1000 and 2000 add one each, so 2500 requests leave 23 lines.
    constexpr int kRequests = 2500;
    for (int i = 0; i < kRequests; ++i) {
        if (i % 2 == 0)
            EXPECT_FALSE(late.Play(false));
        else
            EXPECT_EQ(Sound::PlayOnce(path.c_str(), true, 128, {}, 0), Sound::kNothingPlayed);
    }
    std::remove(path.c_str());
    EXPECT_EQ(log.Count("No sound sources left "), 10);
    // The caller's line is held back together with the pool's. Play and PlayOnce word it
    // differently, so the two counts are added.
    EXPECT_EQ(log.Count("Cant find any source") + log.Count("No source"), 10);
    EXPECT_EQ(log.Count("[SoundPool] No source was free 10 times; it is counted from now on, with a line every 1000 "
                        "times"),
              1);
    EXPECT_EQ(log.Count("[SoundPool] No sound sources left again, 1000 times in all"), 1);
    EXPECT_EQ(log.Count("[SoundPool] No sound sources left again, 2000 times in all"), 1);
    EXPECT_EQ(log.Lines().size(), 23u);
}

TEST_F(PoolTest, PausedSoundKeepsItsSource) {
    PlayMany(16);
    sounds[3].Pause();
    EXPECT_TRUE(sounds[3].IsPaused());
    EXPECT_EQ(pool->GetSource(0), 0u);
    sounds[3].Resume();
    EXPECT_TRUE(sounds[3].IsPlaying());
}

TEST_F(PoolTest, LowestFreeSourceWinsAndKeepsItsOldSettings) {
    PlayMany(2);
    sounds[0].SetVolume(32);
    sounds[0].SetPosition(GenericPoint3<float>(5, 6, 7));
    sounds[0].Stop();
    sounds[1].Stop();
    const ALuint source = pool->GetSource(3);
    EXPECT_EQ(source, pool->sources[0]);
    EXPECT_EQ(pool->classes[0], 3);
    float x = -1, y = -1, z = -1;
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
    // Volume 32 of 128 is a gain of 0.25, which stays on the source along with its looping flag;
    // GetSource resets the position. Whoever takes a source must therefore set gain and looping
    // itself.
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.25f);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
}

TEST_F(PoolTest, ReclassingTouchesOnlyThePoolsOwnSources) {
    pool->UpdateClassType(pool->sources[4], 7);
    EXPECT_EQ(pool->classes[4], 7);
    // This name is not one of the pool's, so no class entry may change.
    pool->UpdateClassType(0xDEAD, 9);
    for (int i = 0; i < pool->count; ++i) EXPECT_NE(pool->classes[i], 9);
}

TEST_F(PoolTest, ReleasingABufferStopsAndDetachesItsSources) {
    PlayMany(3);
    pool->ReleaseBuffer(data->buffer);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SourceInt(pool->sources[i], AL_SOURCE_STATE), AL_STOPPED);
        EXPECT_EQ(SourceInt(pool->sources[i], AL_BUFFER), 0);
        EXPECT_FALSE(sounds[i].IsPlaying());
    }
    // OpenAL refuses to delete a buffer that is attached to a source, so the absence of an error
    // shows that all three were detached.
    alDeleteBuffers(1, &data->buffer);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // The name is deleted now and must not be used again through data.
    data->buffer = 0;
}

TEST_F(PoolTest, ClearingTheCacheSilencesWhatPlaysFromIt) {
    const std::string path = "pool_cache_test.wav";
    ASSERT_TRUE(WriteWholeFile(path, MakeWav(Second())));
    Sound music(path.c_str(), 1);
    std::remove(path.c_str());
    ASSERT_TRUE(music.Play(true));
    const ALuint source = music.source;
    // The cached buffer is erased while it plays. Its source has to be stopped and detached first,
    // or the deletion would be an OpenAL error.
    GlobalAssetManager::GetInstance()->erase();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(music.IsOpen());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(SourceInt(source, AL_BUFFER), 0);
}

TEST_F(PoolTest, ClosedPoolHandsOutNothing) {
    pool->Close();
    EXPECT_FALSE(pool->IsOpen());
    EXPECT_EQ(pool->GetSource(0), 0u);
    pool->UpdateClassType(1, 1);
    // Closing a closed pool must do no harm.
    pool->Close();
}

// Built before any context is current, as the engine does without a device.
TEST(PoolWithoutDevice, HoldsNoSources) {
    SoundPool* pool = SoundPool::GetInstance(true);
    EXPECT_FALSE(pool->IsOpen());
    EXPECT_EQ(pool->count, 0);
    EXPECT_EQ(pool->GetSource(0), 0u);
    pool->Close();
}
}  // namespace
