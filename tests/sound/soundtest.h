#pragma once

#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "sound/bufferdata.h"
#include "sound/soundpool.h"
#include "support/soundfixtures.h"

// A live OpenAL context and the console's lines, and at the end the promise that
// no OpenAL error was left behind.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio->IsOpen());
        Console::GetInstance(false)->listener = [this](const std::string& line) { lines.push_back(Strip(line)); };
    }
    void TearDown() override {
        Console::GetInstance(false)->listener = nullptr;
        for (BufferData* data : loaded) {
            SoundPool::GetInstance(true)->ReleaseBuffer(data->buffer);
            alDeleteBuffers(1, &data->buffer);
            delete data;
        }
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        audio.reset();
    }

    static std::string Strip(const std::string& line) {
        const std::string mark = "[Console:Not started] ";
        return line.rfind(mark, 0) == 0 ? line.substr(mark.size()) : line;
    }
    bool Logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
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

    std::unique_ptr<AudioDevice> audio = std::make_unique<AudioDevice>();
    std::vector<std::string> lines;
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
