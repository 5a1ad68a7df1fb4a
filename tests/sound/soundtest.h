#pragma once

#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/bufferdata.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/soundfixtures.h"

// The sound tests' own fixtures, by their short names.
using testkit::MakeChunk;
using testkit::MakeOgg;
using testkit::MakeWav;
using testkit::WavLayout;
using testkit::WriteWholeFile;

// A live OpenAL context and the console's lines, and at the end the promise that
// no OpenAL error was left behind.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio->IsOpen()); }
    void TearDown() override {
        for (BufferData* data : loaded) {
            SoundPool::GetInstance(true)->ReleaseBuffer(data->buffer);
            alDeleteBuffers(1, &data->buffer);
            delete data;
        }
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        audio.reset();
    }

    // Keeps a loaded record until the end of the test.
    BufferData* Keep(BufferData* data) {
        if (data != nullptr) loaded.push_back(data);
        return data;
    }
    static ALint BufferInt(const BufferData* data, ALenum what) {
        ALint value = -1;
        alGetBufferi(data->buffer, what, &value);
        return value;
    }
    static ALint SourceInt(ALuint source, ALenum what) {
        ALint value = -1;
        alGetSourcei(source, what, &value);
        return value;
    }
    static float SourceFloat(ALuint source, ALenum what) {
        ALfloat value = -1;
        alGetSourcef(source, what, &value);
        return value;
    }

    std::unique_ptr<testkit::AudioDevice> audio = std::make_unique<testkit::AudioDevice>();
    testkit::LogCapture log;
    std::vector<BufferData*> loaded;
};

// An SDL stream over a copy of the bytes, closed with the object.
class MemoryStream {
public:
    explicit MemoryStream(std::string data) : bytes(std::move(data)) {
        stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    }
    ~MemoryStream() {
        if (stream != nullptr) SDL_RWclose(stream);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    SDL_RWops* get() const { return stream; }

private:
    std::string bytes;
    SDL_RWops* stream = nullptr;
};

// A second of 16-bit stereo loaded from memory, handed out as a cache would, and
// the pool it plays on.
class PlayingTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        MemoryStream stream(MakeWav(Second()));
        data = Keep(SoundLoader::loadWavFileRW(stream.get()));
        ASSERT_NE(data, nullptr);
        pool = SoundPool::GetInstance(true);
    }
    static WavLayout Second() {
        WavLayout layout;
        layout.channels = 2;
        layout.frames = 22050;
        return layout;
    }
    // The record as a cache would hand it out; the test keeps the record itself.
    SoundHandle Handle() {
        if (handle.empty()) handle = SoundHandle::Make(data);
        return handle;
    }

    BufferData* data = nullptr;
    SoundHandle handle;
    SoundPool* pool = nullptr;
};
