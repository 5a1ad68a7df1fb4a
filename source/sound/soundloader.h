#pragma once

#include <SDL.h>
#include <ogg/os_types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sound/bufferdata.h"

// A WAV file's samples as the reader found them, before they go to OpenAL.
struct WavSamples {
    ALenum format = 0;
    int frequency = 0;
    std::vector<char> bytes;
};

// Decodes whole Ogg Vorbis and RIFF WAVE files into OpenAL buffers. Streams handed
// in stay open; every failure logs one line and gives null.
class SoundLoader {
public:
    SoundLoader() = delete;

    static BufferData* loadOggFileRW(SDL_RWops* stream);
    static BufferData* loadOggFile(const char* path);
    static BufferData* loadWavFileRW(SDL_RWops* stream);
    static BufferData* loadWavFile(const char* path);

    // The WAV reader without OpenAL: null on success, else the text of the failure.
    static const char* ReadWav(SDL_RWops* stream, WavSamples& samples);

    // Ogg samples are decoded into one array that stays between loads while it is
    // no larger than the limit; audio close lets it go.
    static void ReleaseDecodeBuffer();
    static size_t DecodeBufferBytes();
    static void SetDecodeBufferLimit(size_t bytes);

    // Deletes a decoded sound and its buffer, detaching the buffer from any source
    // first. Without a current context the buffer went with it: only the record goes.
    // True when an OpenAL buffer was deleted.
    static bool FreeBuffer(BufferData* record);

    // Logs the pending OpenAL error, if any, with the label.
    static void ShowError(std::string label);

    // libvorbisfile's callbacks over an SDL stream; the stream is never closed here.
    static size_t AR_readOgg(void* destination, size_t size, size_t count, void* source);
    static int AR_seekOgg(void* source, ogg_int64_t offset, int origin);
    static int AR_closeOgg(void* source);
    static long AR_tellOgg(void* source);
};
