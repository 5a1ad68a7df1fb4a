/*
 * Times the decoding of one Ogg Vorbis stream held in memory, once through Sound::Preload and once
 * through plain ov_read calls. Music encodes the stream on first use and keeps it, so both
 * benchmarks read the same bytes and the encoding stays outside the timed loops. The engine's side
 * reads through an SDL_RWops and needs the OpenAL context that NullAudio holds open; the plain
 * side reads through the Memory callbacks and needs no audio. Where the encoder or the device
 * cannot be had, the benchmark is skipped with a message.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchkit.h"
#include "settings/configmanager.h"
#include "sound/sound.h"

// Decoding a whole 30-second stereo Ogg through the engine's loader, against the
// bare libvorbisfile loop over the same bytes in memory.
namespace {
// The encoder is only needed to make the fixture, so it is found at run time
// rather than linked into the benchmarks.
struct Encoder {
// One list drives both the members and their lookup, so a function added here is declared and
// resolved together. The members bear the names of the global functions, hence the :: in decltype,
// which takes the type without creating a link dependency.
#define ENCODER_CALLS(X)                                                                                    \
    X(vorbis_info_init) X(vorbis_encode_init_vbr) X(vorbis_comment_init) X(vorbis_analysis_init)            \
    X(vorbis_block_init) X(ogg_stream_init) X(vorbis_analysis_headerout) X(ogg_stream_packetin)             \
    X(ogg_stream_flush) X(vorbis_analysis_buffer) X(vorbis_analysis_wrote) X(vorbis_analysis_blockout)      \
    X(vorbis_analysis) X(vorbis_bitrate_addblock) X(vorbis_bitrate_flushpacket) X(ogg_stream_pageout)       \
    X(ogg_page_eos) X(ogg_stream_clear) X(vorbis_block_clear) X(vorbis_dsp_clear) X(vorbis_comment_clear)   \
    X(vorbis_info_clear)
#define ENCODER_MEMBER(name) decltype(&::name) name = nullptr;
    ENCODER_CALLS(ENCODER_MEMBER)
    bool ready = false;

    // dlsym on this handle also searches the libraries that libvorbisenc depends on, which is how
    // the ogg_ calls are found. A single missing symbol leaves ready false. The handle stays open,
    // so the pointers remain valid after the Encoder is gone.
    Encoder() {
        void* library = dlopen("libvorbisenc.so.2", RTLD_NOW);
        if (library == nullptr) return;
        ready = true;
#define ENCODER_FIND(name)                                                   \
    name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));       \
    ready = ready && name != nullptr;
        ENCODER_CALLS(ENCODER_FIND)
    }
};

// The page points into the stream's own storage, so its bytes are copied out before the next call
// on that stream.
void PutPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// 30 seconds of two detuned tones, 44100 Hz stereo, at the quality the game's music uses.
std::string MakeMusic() {
    Encoder e;
    if (!e.ready) return {};
    const int rate = 44100;
    const int frames = rate * 30;
    vorbis_info info;
    e.vorbis_info_init(&info);
    e.vorbis_encode_init_vbr(&info, 2, rate, 0.4f);
    vorbis_comment comment;
    e.vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    e.vorbis_analysis_init(&dsp, &info);
    e.vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    e.ogg_stream_init(&stream, 7);
    ogg_packet headers[3];
    e.vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    // The header packets are flushed to pages of their own, because Ogg Vorbis requires audio data
    // to begin on a fresh page.
    for (ogg_packet& header : headers) e.ogg_stream_packetin(&stream, &header);
    std::string out;
    ogg_page page;
    while (e.ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);
    int written = 0;
    bool ended = false;
    while (!ended) {
        // The 1,323,000 frames go in as 322 blocks of 4096 and a last one of 4088; after that
        // count is 0.
        const int count = std::min(4096, frames - written);
        if (count > 0) {
            float** buffer = e.vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                // Time is counted from the start of the music, not of the block, so the tones run
                // on without a jump between blocks.
                const float t = static_cast<float>(written + i) / rate;
                buffer[0][i] = 0.3f * std::sin(6.2831853f * 440.0f * t);
                buffer[1][i] = 0.3f * std::sin(6.2831853f * 443.0f * t);
            }
            e.vorbis_analysis_wrote(&dsp, count);
            written += count;
        } else {
            // Writing zero frames tells the encoder that the input is over. It then marks its last
            // packet as the end of the stream, and the page carrying that mark ends the outer
            // loop.
            e.vorbis_analysis_wrote(&dsp, 0);
        }
        while (e.vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here: the block passes through the bitrate manager, which hands
            // out the finished packets below.
            e.vorbis_analysis(&block, nullptr);
            e.vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (e.vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                e.ogg_stream_packetin(&stream, &packet);
                while (e.ogg_stream_pageout(&stream, &page) != 0) {
                    PutPage(out, page);
                    ended = ended || e.ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // The info is cleared last because the encoder state refers to it.
    e.ogg_stream_clear(&stream);
    e.vorbis_block_clear(&block);
    e.vorbis_dsp_clear(&dsp);
    e.vorbis_comment_clear(&comment);
    e.vorbis_info_clear(&info);
    return out;
}

// The result is kept even when it is empty, so a missing encoder is looked for once and both
// benchmarks then skip.
const std::string& Music() {
    static const std::string bytes = MakeMusic();
    return bytes;
}

// The null device for one bench: the loader uploads into a context like the game's. At
// its end the context and the device close, and the audio flag and the environment are
// as they were. OpenAL reads ALSOFT_DRIVERS once, at its first use in the process.
class NullAudio {
public:
    // The environment must be set before the device opens; drivers is declared first and so is
    // initialised first. An early return leaves open false, and the destructor copes with whatever
    // was made.
    NullAudio() : drivers("ALSOFT_DRIVERS", "null"), audioWasOn(ConfigManager::GetInstance()->IsAudioOn()) {
        device = alcOpenDevice(nullptr);
        if (device == nullptr) return;
        context = alcCreateContext(device, nullptr);
        if (context == nullptr || !alcMakeContextCurrent(context)) return;
        ConfigManager::GetInstance()->SetAudio(true);
        open = true;
    }
    ~NullAudio() {
        ConfigManager::GetInstance()->SetAudio(audioWasOn);
        // The context is released before it is destroyed, and destroyed before its device, since
        // OpenAL does not close a device that still has contexts.
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
    NullAudio(const NullAudio&) = delete;
    NullAudio& operator=(const NullAudio&) = delete;

    bool open = false;

private:
    benchkit::ScopedEnvironment drivers;
    bool audioWasOn;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// A read position over borrowed bytes, which must outlive it. The read and seek functions keep at
// between 0 and the size.
struct Memory {
    const std::string* bytes;
    size_t at = 0;
};

// Follows fread: it returns whole items, and 0 at the end. With 10 bytes left, a request for 3
// items of 4 bytes copies 8, returns 2 and leaves the other 2 bytes unread.
size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
    Memory* memory = static_cast<Memory*>(source);
    const size_t whole = std::min(count, (memory->bytes->size() - memory->at) / size);
    std::memcpy(destination, memory->bytes->data() + memory->at, whole * size);
    memory->at += whole * size;
    return whole;
}

// Follows fseek. In 1000 bytes, SEEK_END with -200 gives 800, while +1 gives 1001, which is
// refused with the position unchanged. The end itself is allowed, as libvorbisfile seeks there to
// learn the length.
int MemorySeek(void* source, ogg_int64_t offset, int origin) {
    Memory* memory = static_cast<Memory*>(source);
    const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long long>(memory->at)
                                                                         : static_cast<long long>(memory->bytes->size());
    const long long target = base + offset;
    if (target < 0 || target > static_cast<long long>(memory->bytes->size())) return -1;
    memory->at = static_cast<size_t>(target);
    return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }
}  // namespace

static void BM_PreloadOgg(benchmark::State& state) {
    const std::string& music = Music();
    const NullAudio audio;
    if (music.empty() || !audio.open) {
        state.SkipWithError("no encoder or no audio device");
        return;
    }
    for (auto _ : state) {
        // Each iteration needs a new stream, because the last one has been read. It wraps the
        // bytes without copying them.
        SDL_RWops* stream = SDL_RWFromConstMem(music.data(), static_cast<int>(music.size()));
        BufferData* data = Sound::Preload(stream, "music.ogg");
        SDL_RWclose(stream);
        if (data == nullptr) {
            state.SkipWithError("decoding failed");
            return;
        }
        // Needs the context to be current still, and data to be alive for the buffer's name, so it
        // comes before the delete.
        alDeleteBuffers(1, &data->buffer);
        delete data;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(music.size()));
}
BENCHMARK(BM_PreloadOgg)->Unit(benchmark::kMillisecond);

// The floor: libvorbisfile alone, decoding into one chunk and keeping nothing.
static void BM_BareOvRead(benchmark::State& state) {
    const std::string& music = Music();
    if (music.empty()) {
        state.SkipWithError("no encoder");
        return;
    }
    // With no close callback, ov_clear frees the decoder's state and leaves the source alone.
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    std::vector<char> chunk(32768);
    for (auto _ : state) {
        Memory memory{&music};
        OggVorbis_File file;
        if (ov_open_callbacks(&memory, &file, nullptr, -1, callbacks) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        long total = 0;
        int bitstream = 0;
        long got = 0;
        // Asks for signed 16-bit little-endian samples. The 30 seconds come to 1,323,000 frames x
        // 2 channels x 2 bytes = 5,292,000 bytes. A negative return, an error, ends the loop just
        // as 0 does.
        while ((got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &bitstream)) > 0)
            total += got;
        benchmark::DoNotOptimize(total);
        ov_clear(&file);
        state.counters["pcm_bytes"] = static_cast<double>(total);
    }
    // Counts compressed bytes, as BM_PreloadOgg does, so the two rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(music.size()));
}
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);
