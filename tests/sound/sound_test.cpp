/*
 * Plays sounds through the pool and reads gain, state and position back from OpenAL to check the
 * rules for volume, class, source ownership and lifetime. A source's gain is the sound's own
 * volume over 128 times the factor of its class in Sound::MasterVolume, and a change of master
 * volume also reaches sources that are already playing. A Sound remembers the source it last used,
 * which may since have passed to another sound, so its calls must check before they touch it.
 * PlayOnce works from a path without a Sound and returns the buffer's name or kNothingPlayed.
 */
#include <AL/al.h>

#include <cstdio>

#include "graphics/assetmanager.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"
#include "sound/soundtest.h"

namespace {
class SoundPlayTest : public PlayingTest {
protected:
    // The sound must have been given a source by Play, since there is no gain to read from source
    // 0.
    float Gain(const Sound& sound) const { return SourceFloat(sound.source, AL_GAIN); }
};

TEST_F(SoundPlayTest, GainIsOwnVolumeTimesTheClassFactor) {
    // An own volume outside 0 to 128 counts as full, so -5 and 300 both give 1.0. The master
    // volume is not cut at 128: 200 / 128 = 1.5625. The last row multiplies both parts: 96 / 128 *
    // 64 / 128 = 0.375.
    const struct {
        int volume;
        unsigned char master;
        int classType;
        float gain;
    } cases[] = {
        {64, 64, 0, 0.25f}, {128, 128, 1, 1.0f}, {-5, 128, 0, 1.0f}, {300, 128, 0, 1.0f},
        {0, 128, 0, 0.0f},  {128, 200, 0, 1.5625f}, {96, 64, 99, 0.375f},  // unknown classes take class 0's
    };
    for (const auto& c : cases) {
        // Class 99 has no factor of its own, so its row sets the one of class 0, which it falls
        // back to.
        Sound::SetMasterVolume(c.master, c.classType == 1 ? 1 : 0);
        Sound sound(Handle(), "second");
        sound.SetClassType(c.classType);
        sound.SetVolume(c.volume);
        ASSERT_TRUE(sound.Play(true));
        EXPECT_FLOAT_EQ(Gain(sound), c.gain) << c.volume << " " << int(c.master);
        sound.Stop();
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundPlayTest, MasterVolumeRescalesPlayingSoundsAtOnce) {
    Sound music(Handle(), "music");
    music.SetClassType(1);
    Sound effect(Handle(), "effect");
    effect.SetVolume(64);
    ASSERT_TRUE(music.Play(true));
    ASSERT_TRUE(effect.Play(true));

    // The music drops to 64 / 128 = 0.5. The effect also reads 0.5, but from its own volume of 64
    // under class 0, which this call leaves alone.
    EXPECT_TRUE(Sound::SetMasterVolume(64, 1));
    EXPECT_FLOAT_EQ(Gain(music), 0.5f);
    EXPECT_FLOAT_EQ(Gain(effect), 0.5f);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 64);

    // Getting the volume back returns the number that was set, 200, while the table holds the
    // factor 1.5625. The effect at half volume then plays at 0.78125.
    EXPECT_TRUE(Sound::SetMasterVolume(200, 0));
    EXPECT_FLOAT_EQ(Sound::MasterVolume[0], 1.5625f);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(0), 200);
    EXPECT_FLOAT_EQ(Gain(effect), 0.78125f);

    // Class -1 addresses the whole table: each factor becomes 32 / 128 = 0.25, and both playing
    // sounds follow.
    EXPECT_TRUE(Sound::SetMasterVolume(32, -1));
    for (float factor : Sound::MasterVolume) EXPECT_FLOAT_EQ(factor, 0.25f);
    EXPECT_FLOAT_EQ(Gain(music), 0.25f);
    EXPECT_FLOAT_EQ(Gain(effect), 0.125f);
}

TEST_F(SoundPlayTest, MasterVolumeZeroAndBackKeepsEachShare) {
    Sound loud(Handle(), "loud");
    Sound half(Handle(), "half");
    Sound mute(Handle(), "mute");
    half.SetVolume(64);
    mute.SetVolume(0);
    for (Sound* sound : {&loud, &half, &mute}) ASSERT_TRUE(sound->Play(true));
    // At zero the gains on the sources no longer tell loud from half. Coming back must therefore
    // start from each sound's own volume; scaling the current gain would leave all three silent.
    Sound::SetMasterVolume(0, 0);
    EXPECT_EQ(Gain(loud), 0.0f);
    EXPECT_EQ(Gain(half), 0.0f);
    Sound::SetMasterVolume(128, 0);
    EXPECT_FLOAT_EQ(Gain(loud), 1.0f);
    EXPECT_FLOAT_EQ(Gain(half), 0.5f);
    EXPECT_EQ(Gain(mute), 0.0f);
    Sound::SetMasterVolume(64, 0);
    EXPECT_EQ(Gain(mute), 0.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundPlayTest, ClassesOutsideTheTableNeverIndexPastIt) {
    Sound::SetMasterVolume(64, 0);
    // Numbers outside the table are refused with a log line and change nothing; -2 is refused
    // although -1 is valid and means every class.
    EXPECT_FALSE(Sound::SetMasterVolume(10, 16));
    EXPECT_FALSE(Sound::SetMasterVolume(10, -2));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"No sound class 16", "No sound class -2"}));
    // Reading is more lenient than writing: an unknown class gives class 0's volume, without a log
    // line.
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1000), 64);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(-1000), 64);
    Sound sound(Handle(), "odd");
    // The sound keeps the number it was given, while the pool files its source under class 0,
    // whose factor 64 / 128 gives the gain of 0.5.
    sound.SetClassType(1000);
    EXPECT_EQ(sound.GetClassType(), 1000);
    ASSERT_TRUE(sound.Play(true));
    EXPECT_EQ(pool->classes[0], 0);
    EXPECT_FLOAT_EQ(Gain(sound), 0.5f);
}

TEST_F(SoundPlayTest, ReclassedEffectFollowsItsNewClassFromTheNextChange) {
    Sound effect(Handle(), "effect");
    ASSERT_TRUE(effect.Play(true));
    // The pool's entry for the source changes at once, which is how the next change to class 1
    // finds this sound: 32 / 128 = 0.25.
    effect.SetClassType(1);
    EXPECT_EQ(pool->classes[0], 1);
    EXPECT_FLOAT_EQ(Gain(effect), 1.0f);
    Sound::SetMasterVolume(32, 1);
    EXPECT_FLOAT_EQ(Gain(effect), 0.25f);
}

TEST_F(SoundPlayTest, SourceHandedToAnotherSoundIsLeftAlone) {
    Sound first(Handle(), "first");
    ASSERT_TRUE(first.Play(false));
    first.Stop();
    WavLayout layout;
    layout.frames = 22050;
    MemoryStream stream(MakeWav(layout));
    // A second buffer, different from the fixture's, so that the shared source does not carry the
    // data that the first sound played.
    BufferData* other = Keep(SoundLoader::loadWavFileRW(stream.get()));
    Sound second(SoundHandle::Make(other), "second");
    second.SetVolume(100);
    ASSERT_TRUE(second.Play(true));
    // Both sounds now name the same source, but it belongs to the second. None of the calls made
    // through the first may alter its gain, looping or state.
    ASSERT_EQ(second.source, first.source);

    first.SetVolume(10);
    first.SetRepeat(false);
    first.Stop();
    first.Pause();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(first.IsPaused());
    EXPECT_FALSE(first.checkSource());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FLOAT_EQ(Gain(second), 100 / 128.0f);
    EXPECT_EQ(SourceInt(second.source, AL_LOOPING), AL_TRUE);

    // Playing again fetches a fresh source; index 0 is busy with the second sound, so it is index
    // 1.
    ASSERT_TRUE(first.Play(false));
    EXPECT_EQ(first.source, pool->sources[1]);
}

TEST_F(SoundPlayTest, PlayingStatesFollowTheSource) {
    Sound sound(Handle(), "second");
    ASSERT_TRUE(sound.Play(true));
    // Copied so that the source can still be asked for its state after Kill.
    const ALuint source = sound.source;
    EXPECT_TRUE(sound.IsPlaying());
    ASSERT_TRUE(sound.Play(true));  // restarts in place
    EXPECT_EQ(sound.source, source);
    sound.Toggle();
    EXPECT_TRUE(sound.IsPaused());
    // Set while paused, so the position cannot run on before it is read back; the tolerance covers
    // rounding.
    sound.SetPosition(0.5f);
    EXPECT_NEAR(sound.GetPosition(), 0.5f, 0.01f);
    sound.Toggle();
    EXPECT_TRUE(sound.IsPlaying());
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    sound.Resume();  // a stopped sound starts again
    EXPECT_TRUE(sound.IsPlaying());
    sound.SetPitch(1.5f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_PITCH), 1.5f);
    // Unlike Stop, Kill also gives up the buffer, so the Play that follows fails and logs that
    // nothing is loaded.
    sound.Kill();
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_FALSE(sound.Play(false));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"No buffer loaded"});
}

TEST_F(SoundPlayTest, DurationFromTheBuffer) {
    Sound second(Handle(), "second");
    EXPECT_FLOAT_EQ(second.GetDuration(), 1.0f);
    Sound empty;
    EXPECT_FALSE(empty.IsOpen());
    // Without a buffer the duration is -1, which cannot be mistaken for a real length, while the
    // position is a plain 0.
    EXPECT_EQ(empty.GetDuration(), -1.0f);
    EXPECT_EQ(empty.GetPosition(), 0.0f);
}

// Open returns true and keeps the name even when nothing was loaded. Callers have to ask IsOpen to
// learn whether there is anything to play.
TEST_F(SoundPlayTest, OpeningAMissingFileStillSucceeds) {
    Sound sound;
    EXPECT_TRUE(sound.Open("no_such_sound.ogg"));
    EXPECT_EQ(sound.GetFileName(), "no_such_sound.ogg");
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_FALSE(sound.Play(false));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"No buffer loaded"});
}

TEST_F(SoundPlayTest, OpenedFilePlaysWithItsClass) {
    const std::string path = "sound_open_test.ogg";
    ASSERT_TRUE(WriteWholeFile(path, MakeOgg(2, 22050, 22050)));
    Sound music(path.c_str(), 1);
    std::remove(path.c_str());
    ASSERT_TRUE(music.IsOpen());
    EXPECT_EQ(music.GetClassType(), 1);
    ASSERT_TRUE(music.Play(true));
    // The class given to the constructor reaches the pool's table when the sound takes its source.
    EXPECT_EQ(pool->classes[0], 1);
    EXPECT_NEAR(music.GetDuration(), 1.0f, 0.001f);
}

TEST_F(SoundPlayTest, AudioOffSkipsOpenAL) {
    ConfigManager::GetInstance()->SetAudio(false);
    Sound sound(Handle(), "second");
    EXPECT_FALSE(sound.Play(false));
    EXPECT_EQ(sound.GetDuration(), -1.0f);
    EXPECT_FALSE(sound.IsPlaying());
    // Being open means holding a buffer, so it stays true while audio is off.
    EXPECT_TRUE(sound.IsOpen());
    EXPECT_EQ(Sound::PlayOnce("anything.wav", true, 128, {}, 0), Sound::kNothingPlayed);
    EXPECT_TRUE(log.Lines().empty());
    // The setting lives in an instance shared with other code, so it is turned back on by hand.
    ConfigManager::GetInstance()->SetAudio(true);
}

TEST_F(SoundPlayTest, PlayOnceResults) {
    const std::string path = "sound_once_test.wav";
    WavLayout layout;
    layout.frames = 22050;
    ASSERT_TRUE(WriteWholeFile(path, MakeWav(layout)));
    Sound::SetMasterVolume(64, 0);
    const unsigned first = Sound::PlayOnce(path.c_str(), true, 64, GenericPoint3<float>(1, 2, 3), 0);
    // A negative volume means silence here, whereas SetVolume takes it as full; values above 128
    // count as 128 in both. With class 0 at 64 / 128 the three calls give gains of 0.25, 0 and
    // 0.5, on sources 0, 1 and 2 in that order.
    const unsigned again = Sound::PlayOnce(path.c_str(), true, -5, {}, 0);
    const unsigned loud = Sound::PlayOnce(path.c_str(), true, 300, {}, 0);
    std::remove(path.c_str());
    ASSERT_NE(first, Sound::kNothingPlayed);
    // The same buffer name from each call shows that the file was loaded once and shared.
    EXPECT_EQ(again, first);
    EXPECT_EQ(loud, first);
    EXPECT_FLOAT_EQ(SourceFloat(pool->sources[0], AL_GAIN), 0.25f);
    EXPECT_EQ(SourceFloat(pool->sources[1], AL_GAIN), 0.0f);
    EXPECT_FLOAT_EQ(SourceFloat(pool->sources[2], AL_GAIN), 0.5f);
    float x = 0, y = 0, z = 0;
    alGetSource3f(pool->sources[0], AL_POSITION, &x, &y, &z);
    EXPECT_EQ(GenericPoint3<float>(x, y, z), GenericPoint3<float>(1, 2, 3));
    EXPECT_EQ(SourceInt(pool->sources[0], AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(pool->sources[0], AL_BUFFER), static_cast<ALint>(first));
    EXPECT_TRUE(log.Lines().empty());

    // A missing plain file logs one line. A missing archive adds the registry's and the loader's
    // lines before it.
    EXPECT_EQ(Sound::PlayOnce("missing_once.wav", true, 128, {}, 0), Sound::kNothingPlayed);
    EXPECT_EQ(Sound::PlayOnce("nope:once.wav", true, 128, {}, 0), Sound::kNothingPlayed);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Cannot play missing_once.wav because no source",
                                               "[GetFile] Cannot load file nope:once.wav",
                                               "Cannot load nope:once.wav. file not found",
                                               "Cannot play nope:once.wav because no source"}));
}

TEST_F(SoundPlayTest, PlayOnceWithEverySourceBusy) {
    const std::string path = "sound_busy_test.wav";
    WavLayout layout;
    layout.frames = 22050;
    ASSERT_TRUE(WriteWholeFile(path, MakeWav(layout)));
    // The vector is filled with copies of one Sound. They share its buffer, but each takes a
    // source of its own when played.
    std::vector<Sound> loops(SoundPool::kSources, Sound(Handle(), "loop"));
    for (Sound& loop : loops) ASSERT_TRUE(loop.Play(true));
    // The file itself is good, so the failure comes from the lack of a free source alone.
    EXPECT_EQ(Sound::PlayOnce(path.c_str(), true, 128, {}, 0), Sound::kNothingPlayed);
    std::remove(path.c_str());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"No sound sources left ", "No source"}));
}
// A state's cache frees its sounds when the state goes: the idle one with its buffer, the
// one still playing (a menu's last click) only its record, so it sounds to its end.
TEST_F(SoundPlayTest, ReleasedSoundsLeaveAPlayingBufferSounding) {
    const std::string idlePath = "sound_release_idle.wav";
    const std::string playingPath = "sound_release_playing.wav";
    WavLayout layout;
    layout.frames = 22050;
    ASSERT_TRUE(WriteWholeFile(idlePath, MakeWav(layout)));
    ASSERT_TRUE(WriteWholeFile(playingPath, MakeWav(layout)));
    AssetMannager cache;
    const chain_ptr<BufferData> idle = cache.makeSound(false, idlePath);
    const chain_ptr<BufferData> playing = cache.makeSound(false, playingPath);
    std::remove(idlePath.c_str());
    std::remove(playingPath.c_str());
    ASSERT_TRUE(idle.loaded() && playing.loaded());
    // The buffer names are copied now because ReleaseSounds clears the records behind these
    // handles, after which there is nothing to read them from.
    const ALuint idleBuffer = idle.get()->buffer;
    const ALuint playingBuffer = playing.get()->buffer;
    Sound click(playing, "click");
    // Looping keeps the click playing however slowly the test runs, so the release is sure to meet
    // a busy source.
    ASSERT_TRUE(click.Play(true));

    cache.ReleaseSounds();
    EXPECT_FALSE(idle.loaded());
    EXPECT_FALSE(playing.loaded());
    // alIsBuffer asks OpenAL whether a name still exists. The idle buffer is deleted, while the
    // one attached to the playing source survives its record and keeps sounding.
    EXPECT_FALSE(alIsBuffer(idleBuffer));
    EXPECT_TRUE(alIsBuffer(playingBuffer));
    EXPECT_EQ(SourceInt(click.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(click.source, AL_BUFFER), static_cast<ALint>(playingBuffer));
    EXPECT_TRUE(log.Lines().empty());
}
}  // namespace
