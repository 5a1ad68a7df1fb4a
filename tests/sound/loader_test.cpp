/*
 * Feeds WAV and Ogg Vorbis bytes, whole, damaged or mislabelled, to the sound loader and checks
 * the OpenAL buffer or the log lines that come out. The bytes reach it through memory streams,
 * files, archive paths or custom SDL_RWops that cannot seek. Ogg loads decode into one array that
 * is kept between loads, so the tests of its size set the limit themselves and read it back with
 * DecodeBufferBytes.
 */
#include <AL/al.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "settings/configmanager.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "sound/soundtest.h"
#include "writers/oggwriter.h"
#include "writers/pcm.h"

namespace {
// One row of the table below: a layout to build and what loading it must give. Rows that fail
// leave bytes at 0, since there is no upload to measure.
struct WavCase {
    const char* name;
    WavLayout layout;
    ALenum format;  // 0: the load fails
    int bytes;      // sample bytes uploaded, or the failure's line
    const char* failure;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of a raw dump of the struct's bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

// Fields not set here keep WavLayout's defaults, among them the rate of 22050 that LoadsOrRefuses
// expects back.
WavLayout Layout(int channels, int bits, int frames) {
    WavLayout layout;
    layout.channels = channels;
    layout.bits = bits;
    layout.frames = frames;
    return layout;
}

// Takes the layout by value, so a row can change one field of its own copy inside the table's
// initializer. The lambdas passed in must capture nothing, or they would not convert to a plain
// function pointer.
WavLayout With(WavLayout layout, void (*change)(WavLayout&)) {
    change(layout);
    return layout;
}

// Uploaded bytes are frames * channels * bytes per sample: 100 stereo frames of 16 bits give 100 *
// 2 * 2 = 400. The torn row has 11 bytes at 4 a frame, so two whole frames, 8 bytes, go up and 3
// are dropped. A single byte of 16-bit mono holds no whole frame and fails like empty data. The
// row that declares 21 bytes has 10 * 2 = 20 in the stream, so one byte too many is enough for a
// refusal.
const WavCase kWavCases[] = {
    {"mono8", Layout(1, 8, 100), AL_FORMAT_MONO8, 100, nullptr},
    {"mono16", Layout(1, 16, 100), AL_FORMAT_MONO16, 200, nullptr},
    {"stereo8", Layout(2, 8, 100), AL_FORMAT_STEREO8, 200, nullptr},
    {"stereo16", Layout(2, 16, 100), AL_FORMAT_STEREO16, 400, nullptr},
    {"fmt18", With(Layout(1, 8, 50), [](WavLayout& l) { l.fmtSize = 18; }), AL_FORMAT_MONO8, 50, nullptr},
    {"float tag read as PCM", With(Layout(1, 16, 10), [](WavLayout& l) { l.audioFormat = 3; }), AL_FORMAT_MONO16,
     20, nullptr},
    {"torn last frame dropped", With(Layout(2, 16, 0), [](WavLayout& l) { l.samples = std::string(11, '\1'); }),
     AL_FORMAT_STEREO16, 8, nullptr},
    {"fmt40 extensible", With(Layout(1, 16, 10), [](WavLayout& l) { l.fmtSize = 40; }), 0, 0,
     "Error: Invalid data header"},
    {"LIST chunk", With(Layout(1, 16, 10), [](WavLayout& l) { l.between = MakeChunk("LIST", "INFOabcd"); }), 0, 0,
     "Error: Invalid data header"},
    {"empty data", Layout(1, 16, 0), 0, 0, "Error: error loading WAVE data into struct!"},
    {"declared beyond the file", With(Layout(1, 16, 10), [](WavLayout& l) { l.declaredSize = 21; }), 0, 0,
     "Error: error loading WAVE data into struct!"},
    {"declared 4 GiB", With(Layout(1, 16, 10), [](WavLayout& l) { l.declaredSize = 0xFFFFFFF0; }), 0, 0,
     "Error: error loading WAVE data into struct!"},
    {"three channels", Layout(3, 16, 10), 0, 0,
     "Error: Unsupported WAVE format (only 8 or 16 bits, mono or stereo)"},
    {"24 bits", Layout(1, 24, 10), 0, 0, "Error: Unsupported WAVE format (only 8 or 16 bits, mono or stereo)"},
    {"rate 0", With(Layout(1, 16, 10), [](WavLayout& l) { l.rate = 0; }), 0, 0, "Error: Invalid WAVE sample rate"},
    {"one byte of 16-bit mono", With(Layout(1, 16, 0), [](WavLayout& l) { l.samples = "x"; }), 0, 0,
     "Error: error loading WAVE data into struct!"},
};

class WavReader : public SoundTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavReader, LoadsOrRefuses) {
    const WavCase& c = GetParam();
    MemoryStream stream(MakeWav(c.layout));
    BufferData* data = Keep(SoundLoader::loadWavFileRW(stream.get()));
    // A refused layout must give null and name its reason; the buffer checks below would
    // dereference that null, so the test ends here.
    if (c.format == 0) {
        EXPECT_EQ(data, nullptr);
        EXPECT_TRUE(log.Has(c.failure)) << c.name;
        return;
    }
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_NE(data->buffer, 0u);
    EXPECT_EQ(data->format, c.format);
    EXPECT_EQ(data->frequency, 22050);
    // The size is asked of OpenAL itself, so it shows what was really uploaded and not what the
    // loader meant to upload.
    EXPECT_EQ(BufferInt(data, AL_SIZE), c.bytes);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WavReader, ::testing::ValuesIn(kWavCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "24 bits" becomes "24_bits"; two rows must not end up with the same
                             // name. The cast keeps negative char values away from isalnum, for
                             // which they are undefined.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Bytes that do not begin as Ogg are treated as WAV, whatever the name passed along: "Ogx garbage"
// is refused with the RIFF message. The other cases stop the reader one step later each: a wrong
// form type, a chunk that is not the format, and a file cut to 30 bytes, inside the format chunk,
// which is reported at the data header.
TEST_F(SoundTest, WavHeadersThatAreNotWav) {
    const struct {
        std::string bytes;
        const char* line;
    } cases[] = {
        {"", "Error: Invalid RIFF or WAVE Header"},
        {"Ogx garbage garbage garbage", "Error: Invalid RIFF or WAVE Header"},
        {MakeChunk("RIFF", "WAVX"), "Error: Invalid RIFF or WAVE Header"},
        {MakeChunk("RIFF", "WAVE" + MakeChunk("junk", "12345678")), "Error: Invalid Wave Format"},
        {MakeWav(Layout(1, 8, 10)).substr(0, 30), "Error: Invalid data header"},
    };
    for (const auto& c : cases) {
        log.Clear();
        MemoryStream stream(c.bytes);
        EXPECT_EQ(Sound::Preload(stream.get(), "x"), nullptr) << c.line;
        // For empty bytes only the null result is checked; the log is left open there.
        if (!c.bytes.empty()) {
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        }
    }
}

TEST_F(SoundTest, OggDecodesToItsLengthAndFormat) {
    const struct {
        int channels;
        int rate;
        int frames;
        ALenum format;
    } cases[] = {{1, 22050, 30000, AL_FORMAT_MONO16}, {2, 44100, 70000, AL_FORMAT_STEREO16}};
    for (const auto& c : cases) {
        MemoryStream stream(MakeOgg(c.channels, c.rate, c.frames));
        BufferData* data = Keep(Sound::Preload(stream.get(), "tone.ogg"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->format, c.format);
        EXPECT_EQ(data->frequency, c.rate);
        // Vorbis is decoded to 16-bit samples, 2 bytes each: 30000 mono frames give 60000 bytes
        // and 70000 stereo frames give 280000.
        EXPECT_EQ(BufferInt(data, AL_SIZE), c.frames * c.channels * 2);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// A stream that cannot seek: the decoder then learns no length up front and reads on.
SDL_RWops* Unseekable(SDL_RWops* inner) {
    // The wrapper borrows inner: closing it frees the wrapper alone, so inner must outlive it and
    // is still the caller's to close.
    SDL_RWops* stream = SDL_AllocRW();
    stream->hidden.unknown.data1 = inner;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // A failing seek is how libvorbisfile learns that a stream is not seekable; it then reads
    // forward without asking for the total length.
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    stream->read = [](SDL_RWops* self, void* to, size_t size, size_t count) {
        return SDL_RWread(static_cast<SDL_RWops*>(self->hidden.unknown.data1), to, size, count);
    };
    stream->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    stream->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// Silence: a few bytes a second of Ogg, however long it lasts.
std::string SilentOgg(int rate, int seconds) {
    content::PcmSound sound;
    sound.rate = rate;
    sound.channels = 1;
    // The cast comes first so that the product is formed in size_t and not in int. For 8000 Hz and
    // 601 seconds it is 4808000 samples.
    sound.samples.assign(static_cast<size_t>(rate) * seconds, 0.0f);
    return content::WriteOgg(sound, 0.0f);
}

// A small file may decode to hours: a sound over ten minutes is refused, whether its
// stream states the length (refused before decoding) or not (refused once decoded
// that far), and nothing beyond the bound is ever held.
TEST_F(SoundTest, OggLongerThanTenMinutesIsRefused) {
    // One second past the 600 that the log line names, so the refusal is tested close to its
    // bound.
    const std::string tooLong = SilentOgg(8000, 601);
    const std::string fine = MakeOgg(1, 22050, 30000);
    EXPECT_LT(tooLong.size(), 400000u) << "the point is a small file";
    for (bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "seekable" : "unseekable");
        MemoryStream memory(tooLong);
        // The memory stream owns the bytes in both variants. The wrapper is closed by hand further
        // down, before memory leaves its scope.
        SDL_RWops* stream = seekable ? memory.get() : Unseekable(memory.get());
        log.Clear();
        EXPECT_EQ(Keep(SoundLoader::loadOggFileRW(stream)), nullptr);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error: the sound lasts longer than 600 seconds; not loaded"});
        // Ten minutes at 8000 Hz, mono, 2 bytes a sample is 9600000 bytes, more than the 8388608
        // allowed here. An array grown up to the bound and then kept would fail this check.
        EXPECT_LE(SoundLoader::DecodeBufferBytes(), 8u << 20) << "the decode buffer is let go";
        if (!seekable) SDL_RWclose(stream);

        // A refusal must not spoil the loader for what comes next: a short sound through the same
        // kind of stream still loads in full.
        MemoryStream shortOne(fine);
        SDL_RWops* other = seekable ? shortOne.get() : Unseekable(shortOne.get());
        BufferData* data = Keep(SoundLoader::loadOggFileRW(other));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(BufferInt(data, AL_SIZE), 30000 * 2);
        if (!seekable) SDL_RWclose(other);
    }
}

// The log line tells the stage that failed. Six channels, a stream with no Vorbis headers and a
// file cut to 40 bytes fail on opening, while the holed file opens and fails later, during
// decoding. Since the line stands alone in the log, bytes that start with OggS are not tried as
// WAV afterwards.
TEST_F(SoundTest, OggThatCannotBeDecoded) {
    std::string holed = MakeOgg(1, 22050, 60000);
    holed[holed.size() / 2] ^= 0x55;  // a page whose checksum fails leaves a hole
    const struct {
        std::string bytes;
        const char* line;
    } cases[] = {
        {MakeOgg(6, 22050, 5000), "Error opening rw for decoding..."},
        {"OggS but nothing of a Vorbis stream follows", "Error opening rw for decoding..."},
        {MakeOgg(1, 22050, 60000).substr(0, 40), "Error opening rw for decoding..."},
        {holed, "Error decoding rw..."},
    };
    for (const auto& c : cases) {
        log.Clear();
        MemoryStream stream(c.bytes);
        EXPECT_EQ(Keep(Sound::Preload(stream.get(), "x")), nullptr) << c.line;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    }
    // Called on the loader directly: a null stream is refused with a line of its own.
    EXPECT_EQ(Keep(SoundLoader::loadOggFileRW(nullptr)), nullptr);
    EXPECT_TRUE(log.Has("Cannot open rw for reading..."));
}

// Each stream is moved to byte 10 first, past its leading OggS or RIFF mark, so it can load only
// if Preload goes back to the start.
TEST_F(SoundTest, StreamIsDecodedFromItsStart) {
    const struct {
        std::string bytes;
        ALenum format;
    } cases[] = {{MakeOgg(2, 22050, 4000), AL_FORMAT_STEREO16}, {MakeWav(Layout(1, 8, 64)), AL_FORMAT_MONO8}};
    for (const auto& c : cases) {
        MemoryStream stream(c.bytes);
        SDL_RWseek(stream.get(), 10, RW_SEEK_SET);
        BufferData* data = Keep(Sound::Preload(stream.get(), "x"));
        ASSERT_NE(data, nullptr) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(data->format, c.format);
    }
}

TEST_F(SoundTest, AudioOffLoadsNothing) {
    ConfigManager::GetInstance()->SetAudio(false);
    MemoryStream stream(MakeWav(Layout(1, 8, 10)));
    EXPECT_EQ(Sound::Preload(stream.get(), "x"), nullptr);
    // The position is still 0, so the stream was left unread. The archive path below is silent
    // too, although with audio on a missing archive logs two lines.
    EXPECT_EQ(SDL_RWtell(stream.get()), 0);
    EXPECT_EQ(Sound::Preload("missing:thing.wav"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundTest, PathsFromFilesAndArchives) {
    const std::string wav = "loader_path_test.wav";
    const std::string ogg = "loader_path_test.ogg";
    ASSERT_TRUE(WriteWholeFile(wav, MakeWav(Layout(2, 16, 10))));
    ASSERT_TRUE(WriteWholeFile(ogg, MakeOgg(1, 22050, 3000)));
    BufferData* fromWav = Keep(Sound::Preload(wav));
    BufferData* fromOgg = Keep(Sound::Preload(ogg));
    ASSERT_NE(fromWav, nullptr);
    ASSERT_NE(fromOgg, nullptr);
    EXPECT_EQ(fromWav->format, AL_FORMAT_STEREO16);
    EXPECT_EQ(fromOgg->format, AL_FORMAT_MONO16);
    EXPECT_EQ(Keep(SoundLoader::loadWavFile(wav.c_str()))->format, AL_FORMAT_STEREO16);
    EXPECT_EQ(Keep(SoundLoader::loadOggFile(ogg.c_str()))->format, AL_FORMAT_MONO16);
    std::remove(wav.c_str());
    std::remove(ogg.c_str());
    EXPECT_TRUE(log.Lines().empty());

    // Three kinds of missing file are told apart: Preload passes over a plain path in silence, an
    // archive path logs two lines, and loadWavFile called directly logs one error.
    EXPECT_EQ(Sound::Preload("no_such_file.wav"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Sound::Preload("nope:x.ogg"), nullptr);
    // The registry says it has no such archive, then the loader says what it wanted.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[GetFile] Cannot load file nope:x.ogg",
                                               "Cannot load nope:x.ogg. file not found"}));
    log.Clear();
    EXPECT_EQ(SoundLoader::loadWavFile("no_such_file.wav"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching backwards from position 0 makes rfind a test for the prefix; the rest of the line
    // is not pinned.
    EXPECT_EQ(log.Lines()[0].rfind("Error: ", 0), 0u);
}

// With the working directory moved to the root, the bare file name can be found only through the
// folder that SDL_GetBasePath reports.
TEST_F(SoundTest, FileUnderTheProgramFolderLoadsFromElsewhere) {
    char* base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    const std::string name = "loader_base_test.wav";
    const std::string full = std::string(base) + name;
    // SDL allocated this string, so SDL_free must release it, once the copy in full is made.
    SDL_free(base);
    ASSERT_TRUE(WriteWholeFile(full, MakeWav(Layout(1, 16, 20))));
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    BufferData* data = Keep(Sound::Preload(name));
    // The directory is put back and the file removed before the check on data, which leaves the
    // test when it fails. Other tests write their files by relative path and depend on the
    // directory.
    ASSERT_EQ(chdir(here), 0);
    std::remove(full.c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->format, AL_FORMAT_MONO16);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundTest, ShowErrorNamesTheFirstPendingError) {
    ALuint source = 0;
    alGenSources(1, &source);
    // With no error pending, nothing is logged.
    SoundLoader::ShowError("quiet");
    EXPECT_TRUE(log.Lines().empty());

    // No source was generated under this name, so OpenAL records an invalid name. The two calls
    // after it use a real source with an unknown parameter and with a gain below zero, to raise
    // the other two kinds.
    alSourcePlay(987654);
    SoundLoader::ShowError("name");
    alSourcef(source, 0x7777, 1.0f);
    SoundLoader::ShowError("enum");
    alSourcef(source, AL_GAIN, -1.0f);
    SoundLoader::ShowError("value");
    // OpenAL keeps the first error until it is read and drops those that follow. The invalid name
    // is reported as "twice", the invalid value is lost, and "after" finds nothing pending.
    alSourcePlay(987654);
    alSourcef(source, AL_GAIN, -1.0f);
    SoundLoader::ShowError("twice");
    SoundLoader::ShowError("after");
    alDeleteSources(1, &source);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[AL ERROR] Invalid name [name]", "[AL ERROR] Invalid enum [enum]",
                                               "[AL ERROR] Invalid value [value]",
                                               "[AL ERROR] Invalid name [twice]"}));
}

// A stream that can only be read forward: libvorbisfile then cannot learn the
// length up front, so the decoder grows its array as the samples come.
SDL_RWops* ForwardOnly(const std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    // The first slot points at the caller's string, which must outlive the stream and is only read
    // despite the cast. The second slot holds the read offset itself, stored as a pointer, so
    // close has nothing but the stream to free.
    stream->hidden.unknown.data1 = const_cast<std::string*>(&bytes);
    stream->hidden.unknown.data2 = nullptr;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    stream->read = [](SDL_RWops* self, void* to, size_t size, size_t count) -> size_t {
        const auto* source = static_cast<const std::string*>(self->hidden.unknown.data1);
        auto at = reinterpret_cast<size_t>(self->hidden.unknown.data2);
        // SDL counts whole items, so a request for 4096 items of size 1 with 100 bytes left
        // returns 100, and then 0 at the end. The offset advances by what was copied and cannot
        // pass the string's size, which keeps the subtraction from wrapping.
        const size_t whole = std::min(count, (source->size() - at) / size);
        std::memcpy(to, source->data() + at, whole * size);
        self->hidden.unknown.data2 = reinterpret_cast<void*>(at + whole * size);
        return whole;
    };
    stream->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    stream->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// Each row is a sequence of loads through the one shared array, followed by a check on what is
// still held after the last of them.
TEST_F(SoundTest, DecodeBufferIsKeptWithinItsLimit) {
    struct Load {
        int channels;
        int frames;
        bool forwardOnly;
    };
    // 60000 stereo frames need 60000 * 2 * 2 = 240000 bytes, which fits 1 MiB but not a limit of
    // 100000; 70000 need 280000, which exceeds 200000. Going over the limit does not refuse the
    // sound: it loads whole and the array is freed afterwards.
    const struct {
        const char* what;
        size_t limit;
        std::vector<Load> loads;
        bool kept;  // the array outlives the last load
    } cases[] = {
        {"long then short", 1u << 20, {{2, 60000, false}, {1, 3000, false}}, true},
        {"short then long", 1u << 20, {{1, 3000, false}, {2, 60000, false}}, true},
        {"grown while decoding", 1u << 20, {{1, 3000, false}, {2, 70000, true}, {1, 5000, true}}, true},
        {"over the limit", 100000, {{2, 60000, false}}, false},
        {"over the limit while growing", 200000, {{2, 70000, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The array and its limit are shared by all loads, so each row drops what the row before
        // it left and sets its own limit.
        SoundLoader::ReleaseDecodeBuffer();
        SoundLoader::SetDecodeBufferLimit(c.limit);
        size_t largest = 0;
        for (const Load& load : c.loads) {
            const std::string ogg = MakeOgg(load.channels, 22050, load.frames);
            BufferData* data = nullptr;
            if (load.forwardOnly) {
                SDL_RWops* stream = ForwardOnly(ogg);
                data = Keep(SoundLoader::loadOggFileRW(stream));
                SDL_RWclose(stream);
            } else {
                MemoryStream stream(ogg);
                data = Keep(Sound::Preload(stream.get(), "x"));
            }
            ASSERT_NE(data, nullptr);
            // A reused array must not leave an earlier sound's tail in the upload.
            const size_t bytes = static_cast<size_t>(load.frames) * load.channels * 2;
            EXPECT_EQ(BufferInt(data, AL_SIZE), static_cast<ALint>(bytes));
            largest = std::max(largest, bytes);
        }
        // A kept array is not shrunk for a smaller sound: after "long then short" it still holds
        // at least 240000 bytes, though the last load needed 6000. The upper check keeps growth
        // during decoding from overshooting the limit.
        if (c.kept) {
            EXPECT_GE(SoundLoader::DecodeBufferBytes(), largest);
            EXPECT_LE(SoundLoader::DecodeBufferBytes(), c.limit);
        } else {
            EXPECT_EQ(SoundLoader::DecodeBufferBytes(), 0u);
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundTest, LoweringTheLimitOrClosingAudioLetsTheDecodeBufferGo) {
    MemoryStream stream(MakeOgg(1, 22050, 3000));
    ASSERT_NE(Keep(Sound::Preload(stream.get(), "x")), nullptr);
    ASSERT_GT(SoundLoader::DecodeBufferBytes(), 0u);
    // The array already held is larger than the new limit, so it must go at once and not at the
    // next load.
    SoundLoader::SetDecodeBufferLimit(1);
    EXPECT_EQ(SoundLoader::DecodeBufferBytes(), 0u);
    // Without a roomy limit the next load would leave no array behind, and the check on Close
    // would have nothing to show.
    SoundLoader::SetDecodeBufferLimit(1u << 20);

    // The same stream can be loaded twice because Preload rewinds it.
    ASSERT_NE(Keep(Sound::Preload(stream.get(), "x")), nullptr);
    ASSERT_GT(SoundLoader::DecodeBufferBytes(), 0u);
    SoundPool::GetInstance(true)->Close();
    EXPECT_EQ(SoundLoader::DecodeBufferBytes(), 0u);
}

// The limit holds on the failing path too. The whole sound would need 60000 * 2 * 2 = 240000 bytes
// against a limit of 100000, and the damaged page in the middle ends the decoding early.
TEST_F(SoundTest, FailedDecodeKeepsNoOversizedBuffer) {
    std::string holed = MakeOgg(2, 22050, 60000);
    holed[holed.size() / 2] ^= 0x55;
    SoundLoader::SetDecodeBufferLimit(100000);
    MemoryStream stream(holed);
    EXPECT_EQ(Keep(Sound::Preload(stream.get(), "x")), nullptr);
    EXPECT_EQ(SoundLoader::DecodeBufferBytes(), 0u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error decoding rw..."});
}
}  // namespace
