#include "sound/soundloader.h"

#include <AL/alc.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "core/orvik.h"
#include "resources/gamefile.h"
#include "sound/soundpool.h"

namespace {
orvik::outstream out;

constexpr int kOggChunk = 32768;
// A bogus length in a broken file must not reserve a fortune up front.
constexpr long long kMostReserved = 64LL * 1024 * 1024;
// Streams of unknown length are read in pieces, so a false size costs nothing.
constexpr size_t kWavPiece = 65536;
// The longest sound decoded whole: a few bytes of Ogg can decode to hours of silence.
// With the highest rate taken, that bounds one decode to 440 MiB of stereo samples.
constexpr uint64_t kLongestSeconds = 600;
constexpr long kHighestRate = 192000;

void RefuseLength() {
    out << "Error: the sound lasts longer than " << int(kLongestSeconds) << " seconds; not loaded\n";
}

// Hands the samples to a new OpenAL buffer; null when OpenAL gives no name.
BufferData* Upload(ALenum format, int frequency, const char* bytes, size_t count) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (buffer == 0) {
        out << "Error: no OpenAL buffer for the sound\n";
        return nullptr;
    }
    alBufferData(buffer, format, bytes, static_cast<ALsizei>(count), frequency);
    return new BufferData{buffer, format, frequency};
}

bool Matches(const char* field, const char* tag) { return std::memcmp(field, tag, 4) == 0; }

// Little-endian fields; bytes that a short read did not deliver stay 0.
unsigned ReadNumber(SDL_RWops* stream, int size) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    SDL_RWread(stream, bytes, 1, static_cast<size_t>(size));
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void ReadTag(SDL_RWops* stream, char* tag) {
    std::memset(tag, 0, 4);
    SDL_RWread(stream, tag, 1, 4);
}

ALenum WavFormat(unsigned channels, unsigned bits) {
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return 0;
}

// Reads exactly `size` sample bytes, never allocating more than the stream holds.
bool ReadSamples(SDL_RWops* stream, unsigned size, std::vector<char>& bytes) {
    const Sint64 total = SDL_RWsize(stream);
    const Sint64 at = SDL_RWtell(stream);
    if (total >= 0 && at >= 0) {
        if (static_cast<Sint64>(size) > total - at) return false;
        bytes.resize(size);
        return SDL_RWread(stream, bytes.data(), size, 1) == 1;
    }
    while (bytes.size() < size) {
        const size_t have = bytes.size();
        const size_t want = std::min<size_t>(kWavPiece, size - have);
        bytes.resize(have + want);
        const size_t got = SDL_RWread(stream, bytes.data() + have, 1, want);
        if (got != want) return false;
    }
    return true;
}

// Decoded samples wait here for their upload. The array is kept between loads, so
// that a level's sounds decode into pages already mapped instead of faulting in a
// fresh array each time; one larger than the limit is let go after its load.
struct DecodeBuffer {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t kept = 8u << 20;  // 47 seconds of 44.1 kHz stereo

    // At least `wanted` bytes, the first `used` of them carried over.
    char* Reserve(size_t wanted, size_t used) {
        if (wanted <= capacity) return bytes.get();
        if (used == 0) Release();
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (used > 0) std::memcpy(grown.get(), bytes.get(), used);
        bytes = std::move(grown);
        capacity = wanted;
        return bytes.get();
    }
    void Trim() {
        if (capacity > kept) Release();
    }
    void Release() {
        bytes.reset();
        capacity = 0;
    }
};

DecodeBuffer& Decoded() {
    static DecodeBuffer buffer;
    return buffer;
}
}  // namespace

void SoundLoader::ReleaseDecodeBuffer() { Decoded().Release(); }

size_t SoundLoader::DecodeBufferBytes() { return Decoded().capacity; }

void SoundLoader::SetDecodeBufferLimit(size_t bytes) {
    Decoded().kept = bytes;
    Decoded().Trim();
}

size_t SoundLoader::AR_readOgg(void* destination, size_t size, size_t count, void* source) {
    return SDL_RWread(static_cast<SDL_RWops*>(source), destination, size, count);
}

int SoundLoader::AR_seekOgg(void* source, ogg_int64_t offset, int origin) {
    // A real failure tells libvorbisfile the stream cannot seek; it then reads on.
    return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, origin) < 0 ? -1 : 0;
}

int SoundLoader::AR_closeOgg(void*) { return 0; }

long SoundLoader::AR_tellOgg(void* source) {
    return static_cast<long>(SDL_RWseek(static_cast<SDL_RWops*>(source), 0, RW_SEEK_CUR));
}

BufferData* SoundLoader::loadOggFileRW(SDL_RWops* stream) {
    if (stream == nullptr) {
        out << "Cannot open rw for reading...\n";
        return nullptr;
    }
    const ov_callbacks callbacks = {AR_readOgg, AR_seekOgg, AR_closeOgg, AR_tellOgg};
    OggVorbis_File file;
    if (ov_open_callbacks(stream, &file, nullptr, -1, callbacks) != 0) {
        out << "Error opening rw for decoding...\n";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&file, -1);
    // More channels than two would play as garbled stereo: refuse them.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > kHighestRate) {
        ov_clear(&file);
        out << "Error opening rw for decoding...\n";
        return nullptr;
    }
    const ALenum format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const int frequency = static_cast<int>(info->rate);
    const size_t most = static_cast<size_t>(kLongestSeconds * static_cast<uint64_t>(info->rate) * info->channels * 2);

    // Samples go straight from the decoder into one array, grown only when the
    // stream's own length was missing or wrong; nothing is zeroed first.
    const long long expected = static_cast<long long>(ov_pcm_total(&file, -1)) * info->channels * 2;
    // The length the stream states is checked first; the decoding below keeps to the
    // bound whatever the stream stated.
    if (expected > static_cast<long long>(most)) {
        ov_clear(&file);
        RefuseLength();
        return nullptr;
    }
    size_t capacity = expected > 0 && expected <= kMostReserved ? static_cast<size_t>(expected) + kOggChunk : 0;
    capacity = std::max<size_t>(capacity, 4 * kOggChunk);
    DecodeBuffer& decoded = Decoded();
    char* pcm = decoded.Reserve(capacity, 0);
    capacity = decoded.capacity;
    size_t used = 0;
    int bitstream = 0;
    for (;;) {
        if (capacity - used < kOggChunk) {
            pcm = decoded.Reserve(std::min(capacity * 2, most + kOggChunk), used);
            capacity = decoded.capacity;
        }
        const long got = ov_read(&file, pcm + used, kOggChunk, 0, 2, 1, &bitstream);
        if (got < 0) {
            ov_clear(&file);
            decoded.Trim();
            out << "Error decoding rw...\n";
            return nullptr;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
        if (used > most) {
            ov_clear(&file);
            decoded.Trim();
            RefuseLength();
            return nullptr;
        }
    }
    ov_clear(&file);
    BufferData* data = Upload(format, frequency, pcm, used);
    decoded.Trim();
    return data;
}

const char* SoundLoader::ReadWav(SDL_RWops* stream, WavSamples& samples) {
    if (stream == nullptr) return "Invalid RIFF or WAVE Header";
    char chunkId[4];
    char formType[4];
    ReadTag(stream, chunkId);
    ReadNumber(stream, 4);
    ReadTag(stream, formType);
    if (!Matches(chunkId, "RIFF") || !Matches(formType, "WAVE")) return "Invalid RIFF or WAVE Header";

    char subChunkId[4];
    ReadTag(stream, subChunkId);
    const int fmtSize = static_cast<int>(ReadNumber(stream, 4));
    ReadNumber(stream, 2);  // audio format: the samples are taken as PCM whatever it says
    const unsigned channels = ReadNumber(stream, 2);
    const unsigned rate = ReadNumber(stream, 4);
    ReadNumber(stream, 4);
    ReadNumber(stream, 2);
    const unsigned bits = ReadNumber(stream, 2);
    if (!Matches(subChunkId, "fmt ")) return "Invalid Wave Format";
    if (fmtSize > 16) SDL_RWseek(stream, 2, RW_SEEK_CUR);

    char dataId[4];
    ReadTag(stream, dataId);
    unsigned size = ReadNumber(stream, 4);
    if (!Matches(dataId, "data")) return "Invalid data header";

    samples.format = WavFormat(channels, bits);
    if (samples.format == 0) return "Unsupported WAVE format (only 8 or 16 bits, mono or stereo)";
    if (rate == 0 || rate > INT_MAX) return "Invalid WAVE sample rate";
    samples.frequency = static_cast<int>(rate);
    // OpenAL takes whole sample frames only; a torn last frame is dropped.
    const unsigned frame = channels * bits / 8;
    if (size == 0 || !ReadSamples(stream, size, samples.bytes) || size / frame == 0)
        return "error loading WAVE data into struct!";
    samples.bytes.resize(size - size % frame);
    return nullptr;
}

BufferData* SoundLoader::loadWavFileRW(SDL_RWops* stream) {
    WavSamples samples;
    if (const char* failure = ReadWav(stream, samples)) {
        out << "Error: " << failure << "\n";
        return nullptr;
    }
    return Upload(samples.format, samples.frequency, samples.bytes.data(), samples.bytes.size());
}

namespace {
BufferData* LoadFromPath(const char* path, BufferData* (*decode)(SDL_RWops*)) {
    SDL_RWops* stream = OpenRegularFile(path != nullptr ? path : "");
    if (stream == nullptr) {
        out << "Error: " << SDL_GetError() << "\n";
        return nullptr;
    }
    BufferData* data = decode(stream);
    SDL_RWclose(stream);
    return data;
}
}  // namespace

BufferData* SoundLoader::loadOggFile(const char* path) { return LoadFromPath(path, loadOggFileRW); }

BufferData* SoundLoader::loadWavFile(const char* path) { return LoadFromPath(path, loadWavFileRW); }

bool SoundLoader::FreeBuffer(BufferData* record) {
    if (record == nullptr) return false;
    bool deleted = false;
    if (record->buffer != 0 && alcGetCurrentContext() != nullptr) {
        // A buffer still attached to a source cannot be deleted.
        SoundPool::GetInstance(true)->ReleaseBuffer(record->buffer);
        alDeleteBuffers(1, &record->buffer);
        deleted = true;
    }
    delete record;
    return deleted;
}

void SoundLoader::ShowError(std::string label) {
    // Without a current context OpenAL has nothing to report.
    if (alcGetCurrentContext() == nullptr) return;
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    const char* text = "[AL ERROR] Don't know [";
    switch (error) {
        case AL_INVALID_NAME: text = "[AL ERROR] Invalid name ["; break;
        case AL_INVALID_ENUM: text = "[AL ERROR] Invalid enum ["; break;
        case AL_INVALID_VALUE: text = "[AL ERROR] Invalid value ["; break;
        case AL_INVALID_OPERATION: text = "[AL ERROR] Invalid operation ["; break;
        case AL_OUT_OF_MEMORY: text = "[AL ERROR] Out of memory ["; break;
        default: break;
    }
    out << text << label << "]\n";
}
