// Sound recipes: what the text means, the samples it makes, and the files written from
// them as the engine reads them.
#include <AL/al.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "sound/soundloader.h"
#include "support/soundfixtures.h"
#include "writers/oggwriter.h"
#include "writers/recipe.h"
#include "writers/synth.h"
#include "writers/wavwriter.h"

namespace {
// A failed parse is reported with its place, but the helper still returns the recipe, so a test
// that indexes into it should check the sizes first.
content::Recipe Parse(const std::string& text) {
    content::Recipe recipe;
    content::RecipeError error;
    EXPECT_TRUE(content::ParseRecipe(text, recipe, error)) << content::DescribeError("recipe", error);
    return recipe;
}

content::PcmSound Play(const std::string& text) { return content::Synthesize(Parse(text)); }

// A flat envelope, so that samples show the wave and the volume alone.
const std::string kFlat = "envelope 0ms 0ms 1 0ms\n";

// Rises through zero, counted over one channel.
int UpwardCrossings(const content::PcmSound& sound, int channel, int64_t from, int64_t to) {
    // Samples are interleaved: channel 1 of frame 3 in a stereo sound is at 3 * 2 + 1 = 7. Zero
    // counts as below the line, so 0, 0.5, 0, -0.5, 0, 0.5 has two rises and a zero between two
    // halves of a wave is not counted twice.
    int crossings = 0;
    // Each frame is compared with the one before it, so the count starts one after from. A rise
    // into from itself is not counted, and an empty range gives 0.
    for (int64_t frame = from + 1; frame < to; ++frame) {
        const float before = sound.samples[static_cast<size_t>((frame - 1) * sound.channels + channel)];
        const float now = sound.samples[static_cast<size_t>(frame * sound.channels + channel)];
        if (before <= 0 && now > 0) ++crossings;
    }
    return crossings;
}

// The largest distance from zero on either side, for one channel; 0 when the sound has no samples.
float Peak(const content::PcmSound& sound, int channel) {
    float peak = 0;
    for (size_t at = static_cast<size_t>(channel); at < sound.samples.size(); at += static_cast<size_t>(sound.channels))
        peak = std::max(peak, std::fabs(sound.samples[at]));
    return peak;
}

// One recipe with the format and length it must produce. frames counts one channel, so a stereo
// sound holds twice as many samples. The table below feeds the parser and synthesizer test as well
// as both file format tests.
struct LengthCase {
    const char* name;
    const char* text;
    int rate;
    int channels;
    int64_t frames;
};

const LengthCase kLengths[] = {
    {"seconds", "rate 8000\nC4 0.5s\n", 8000, 1, 4000},
    {"each note rounds to whole frames", "rate 22050\nA4 1ms\nA4 1ms\nA4 1ms\n", 22050, 1, 66},
    {"beats of the tempo", "rate 8000\ntempo 120\nC4 1b\nrest 0.5b\n", 8000, 1, 6000},
    {"the longest voice", "rate 8000\nvoice a\nC4 1s\nvoice b\nE4 0.25s\nG4 0.25s\n", 8000, 1, 8000},
    {"stereo, half a frame rounds up", "rate 11025\nchannels 2\nC4 100ms\n", 11025, 2, 1103},
    {"rests count", "rate 8000\nrest 10ms\nC4 10ms\nrest 10ms\n", 8000, 1, 240},
    {"the default rate", "C4 1s\n", 22050, 1, 22050},
    {"comments, blank lines, CR LF", "# a blip\r\n\r\nrate 8000 # slow\r\nC4 10ms\r\n", 8000, 1, 80},
    {"a last line without its line feed", "rate 8000\nC4 10ms", 8000, 1, 80},
};

TEST(SoundRecipe, LengthFollowsFromTheRecipe) {
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.name);
        const content::Recipe recipe = Parse(c.text);
        EXPECT_EQ(recipe.rate, c.rate);
        EXPECT_EQ(recipe.channels, c.channels);
        // The recipe can tell its length before any sample is made, and the synthesizer has to
        // arrive at the same number.
        EXPECT_EQ(recipe.Frames(), c.frames);
        const content::PcmSound sound = content::Synthesize(recipe);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.Frames(), c.frames);
        EXPECT_EQ(sound.samples.size(), static_cast<size_t>(c.frames * c.channels));
    }
}

TEST(SoundRecipe, WavPassesTheEngineReaderWithTheRecipeLength) {
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.name);
        const std::string wav = content::WriteWav(Play(c.text));
        // The stream reads straight from the string's memory without copying it, so wav must
        // outlive the stream.
        SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        WavSamples samples;
        // The reader returns null on success and otherwise a text that says what it refused.
        const char* failure = SoundLoader::ReadWav(stream, samples);
        SDL_RWclose(stream);
        ASSERT_EQ(failure, nullptr) << failure;
        EXPECT_EQ(samples.format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        EXPECT_EQ(samples.frequency, c.rate);
        // Sixteen-bit samples take two bytes each: the stereo case has 1103 * 2 * 2 = 4412 bytes.
        EXPECT_EQ(samples.bytes.size(), static_cast<size_t>(c.frames * c.channels * 2));
    }
}

TEST(SoundRecipe, OggDecodesToTheRecipeLength) {
    // The decoded sound ends up in an OpenAL buffer, which needs an open device. Being declared
    // first, the device also outlives every buffer made in the loop.
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.name);
        const std::string ogg = content::WriteOgg(Play(c.text));
        ASSERT_FALSE(ogg.empty());
        SDL_RWops* stream = SDL_RWFromConstMem(ogg.data(), static_cast<int>(ogg.size()));
        BufferData* data = Sound::Preload(stream, "recipe.ogg");
        SDL_RWclose(stream);
        // Ends the test before the null pointer would be read below.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        EXPECT_EQ(data->frequency, c.rate);
        // OpenAL leaves the variable alone when a query fails, so -1 would show up as a wrong
        // size.
        ALint size = -1;
        alGetBufferi(data->buffer, AL_SIZE, &size);
        // AL_SIZE is in bytes. An exact match means that encoding and decoding neither cut the end
        // nor leave padding on it.
        EXPECT_EQ(size, c.frames * c.channels * 2);
        SoundLoader::FreeBuffer(data);
    }
}

TEST(SoundRecipe, SameRecipeSameBytes) {
    // Noise is the part most likely to differ between runs. Every Play parses and synthesizes
    // afresh, so equal bytes mean that nothing carries over from one call to the next. The slide,
    // the pan and the second voice put the rest of the mixing under the same check.
    const std::string text =
        "rate 11025\nchannels 2\ntempo 150\nvoice\nwave noise\npan -0.5\n3000hz 1b\nvoice\nwave sine\nC4>C5 1b\n";
    EXPECT_EQ(content::WriteWav(Play(text)), content::WriteWav(Play(text)));
    EXPECT_EQ(content::WriteOgg(Play(text)), content::WriteOgg(Play(text)));
}

// Notes follow equal temperament from A4 = 440 Hz: C4 lies nine semitones lower, 440 * 2^(-9/12) =
// 261.6256. A#3 and Bb3 are the same pitch, letter case does not matter, and a note without a
// slide has equal ends. A slide may mix a frequency with a note name.
TEST(SoundRecipe, PitchesOfNoteNamesAndFrequencies) {
    const struct {
        const char* pitch;
        double from;
        double to;
    } cases[] = {
        {"A4", 440, 440},
        {"C4", 261.6256, 261.6256},
        {"A#3", 233.0819, 233.0819},
        {"Bb3", 233.0819, 233.0819},
        {"c5", 523.2511, 523.2511},
        {"C0", 16.3516, 16.3516},
        {"B8", 7902.133, 7902.133},
        {"440hz", 440, 440},
        {"27.5Hz", 27.5, 27.5},
        {"C4>A4", 261.6256, 440},
        {"100hz>E2", 100, 82.4069},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        const content::Recipe recipe = Parse(std::string(c.pitch) + " 1s\n");
        // The recipe has no voice line, so its note must land in a single voice made for it. The
        // sizes are asserted because the lines below index into both vectors.
        ASSERT_EQ(recipe.voices.size(), 1u);
        ASSERT_EQ(recipe.voices[0].notes.size(), 1u);
        EXPECT_NEAR(recipe.voices[0].notes[0].fromHz, c.from, 0.001);
        EXPECT_NEAR(recipe.voices[0].notes[0].toHz, c.to, 0.001);
    }
}

// At rate 8000 a cycle of 100 Hz takes 80 frames, fine enough for the sampled peak to come within
// 0.001 of the volume. The flat envelope is needed here, since an attack or decay would change the
// peaks.
TEST(SoundRecipe, WavesSoundAtTheirPitchAndVolume) {
    const struct {
        const char* wave;
        float volume;
        int crossings;  // upward, in a second of 100 Hz
        float peak;
    } cases[] = {
        {"square", 1.0f, 100, 1.0f},
        {"triangle", 0.5f, 100, 0.5f},
        {"sine", 0.8f, 100, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        // std::to_string writes 0.8 as 0.800000, without an exponent, which the recipe's number
        // format would refuse.
        const content::PcmSound sound = Play(std::string("rate 8000\nwave ") + c.wave + "\nvolume " +
                                             std::to_string(c.volume) + "\n" + kFlat + "100hz 1s\n");
        // A wave that starts above zero has no rise at its first cycle, hence the tolerance of
        // one.
        EXPECT_NEAR(UpwardCrossings(sound, 0, 0, sound.Frames()), c.crossings, 1);
        EXPECT_NEAR(Peak(sound, 0), c.peak, 0.001);
    }
}

// At 1000 Hz and rate 8000 each random value is held for 8 frames, so one second holds 1000
// values.
TEST(SoundRecipe, NoiseChangesOnceACycleOfItsPitch) {
    const content::PcmSound sound = Play("rate 8000\nwave noise\nvolume 1\n" + kFlat + "1000hz 1s\n");
    int changes = 0;
    for (size_t at = 1; at < sound.samples.size(); ++at)
        if (sound.samples[at] != sound.samples[at - 1]) ++changes;
    EXPECT_LE(changes, 1000);
    // Leaves room for a few neighbouring values that happen to be equal and so show no change.
    EXPECT_GE(changes, 990);
    EXPECT_LE(Peak(sound, 0), 1.0f);
    // Among a thousand random values some should come close to full volume; a low peak would mean
    // the noise does not use its whole range.
    EXPECT_GT(Peak(sound, 0), 0.9f);
}

TEST(SoundRecipe, SlideRisesEvenlyInPitch) {
    // From 100 Hz to 200 Hz over a second: 100 / ln 2 cycles, the first half slower.
    const content::PcmSound sound = Play("rate 8000\nwave sine\n" + kFlat + "100hz>200hz 1s\n");
    // 100 / ln 2 is 144.27. A slide even in hertz would average 150 Hz and give 150 rises, well
    // outside the tolerance.
    EXPECT_NEAR(UpwardCrossings(sound, 0, 0, 8000), 144, 1);
    // The slide passes 100 * sqrt(2), about 141.4 Hz, at half time, which makes 59.8 cycles so
    // far. A slide even in hertz would have made 62.5.
    EXPECT_NEAR(UpwardCrossings(sound, 0, 0, 4000), 100 * (std::sqrt(2.0) - 1) / std::log(2.0), 1);
}

// A square at volume 1 is at distance 1 from zero throughout, so the absolute value of a sample is
// the envelope's level at that frame.
TEST(SoundRecipe, EnvelopeShapesEachNote) {
    // 100 ms of square at volume 1, 800 frames: attack, decay and release of 80 frames each.
    const content::PcmSound adsr = Play("rate 8000\nvolume 1\nenvelope 10ms 10ms 0.5 10ms\n100hz 100ms\n");
    // With two values there is no sustain and no release: the level falls to 0 by frame 160 and
    // stays there.
    const content::PcmSound percussive = Play("rate 8000\nvolume 1\nenvelope 10ms 10ms\n100hz 100ms\n");
    // Attack covers frames 0 to 80 and decay 80 to 160, so frame 120 is halfway from 1 down to
    // 0.5, at 0.75. Release takes the last 80 of the 800 frames: it starts at 720 from 0.5 and is
    // at 0.25 by frame 760.
    const struct {
        const char* what;
        const content::PcmSound& sound;
        int frame;
        float level;
    } cases[] = {
        {"attack starts silent", adsr, 0, 0.0f},
        {"half the attack", adsr, 40, 0.5f},
        {"half the decay", adsr, 120, 0.75f},
        {"sustain", adsr, 400, 0.5f},
        {"release begins", adsr, 720, 0.5f},
        {"half the release", adsr, 760, 0.25f},
        {"two values: peak", percussive, 80, 1.0f},
        {"two values: decays to nothing", percussive, 160, 0.0f},
        {"two values: stays silent", percussive, 700, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(std::fabs(c.sound.samples[static_cast<size_t>(c.frame)]), c.level, 0.001);
    }
}

TEST(SoundRecipe, RestsAreSilentAndVoicesAdd) {
    const content::PcmSound rests = Play("rate 8000\nC4 10ms\nrest 10ms\nC4 10ms\n");
    // Each 10 ms part has 80 frames, so the rest fills frames 80 to 159. Silence is compared
    // exactly, with no tolerance.
    for (int frame = 80; frame < 160; ++frame) EXPECT_EQ(rests.samples[static_cast<size_t>(frame)], 0.0f) << frame;
    // Without this a sound that is silent throughout would pass the check above.
    EXPECT_GT(Peak(rests, 0), 0.0f);

    // Both voices play the same pitch in step, so their peaks coincide and add: 0.3 + 0.3 = 0.6.
    // The capital V marks where the second volume goes.
    const std::string twoVoices =
        "rate 8000\nvoice\nvolume 0.3\n" + kFlat + "100hz 10ms\nvoice\nvolume V\n" + kFlat + "100hz 10ms\n";
    const struct {
        const char* volume;
        float peak;
    } cases[] = {{"0.3", 0.6f}, {"1", 1.0f}};  // 1.3 clips
    for (const auto& c : cases) {
        std::string text = twoVoices;
        // The search is case sensitive, so it passes over the small v in voice, volume and
        // envelope.
        text.replace(text.find('V'), 1, c.volume);
        EXPECT_NEAR(Peak(Play(text), 0), c.peak, 0.001) << c.volume;
    }
}

// Pan lowers the far side and leaves the near side alone: at -0.5 the left keeps 0.5 and the right
// gets 0.5 * (1 - 0.5) = 0.25. In the middle both sides have the full level. No volume is set, so
// 0.5 is the default one.
TEST(SoundRecipe, PanSendsAVoiceToItsSide) {
    const struct {
        const char* pan;
        float left;
        float right;
    } cases[] = {{"-1", 0.5f, 0.0f}, {"1", 0.0f, 0.5f}, {"0", 0.5f, 0.5f}, {"-0.5", 0.5f, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        const content::PcmSound sound =
            Play(std::string("rate 8000\nchannels 2\npan ") + c.pan + "\n" + kFlat + "100hz 10ms\n");
        EXPECT_NEAR(Peak(sound, 0), c.left, 0.001);
        EXPECT_NEAR(Peak(sound, 1), c.right, 0.001);
    }
}

// Columns count from 1 and point at the start of the word at fault, even where the message quotes
// just a part of it, as with 'min' in 1min. After a slide's '>' the second pitch has its own
// column. A missing or surplus value in a setting is reported at the setting's name, and a recipe
// without notes at 1:1.
TEST(SoundRecipe, FaultsNameTheirLineAndColumn) {
    // Some limits follow from the rate: at 8000 a length of 0.01 ms is 0.08 frames and rounds to
    // none, and 5000hz exceeds half the rate. Others add up: notes of 400 s and 300 s are each
    // allowed, but together they pass 600 s, so the second is blamed.
    const struct {
        const char* name;
        const char* text;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"unknown word", "rate 8000\nwobble 3\n", 2, 1, "'wobble' is neither a word of the recipe nor a note"},
        {"octave 9", "C9 1s\n", 1, 1, "'C9' is neither a word of the recipe nor a note"},
        {"length without a unit", "C4 1\n", 1, 4, "'1' needs a unit: s, ms or b (beats)"},
        {"unknown unit", "C4 1min\n", 1, 4, "'min' is not a unit of length (s, ms or b)"},
        {"beats without a tempo", "C4 1b\n", 1, 4, "a length in beats needs a 'tempo' line first"},
        {"shorter than a frame", "rate 8000\nC4 0.01ms\n", 2, 4, "'0.01ms' is shorter than one frame"},
        {"zero length", "C4 0s\n", 1, 4, "'0s' is shorter than one frame"},
        {"no length", "  C4\n", 1, 3, "a note is written PITCH LENGTH, a rest 'rest LENGTH'"},
        {"a word too many", "C4 1s loud\n", 1, 7, "unexpected 'loud'"},
        {"tab is one column", "\tC4 1x\n", 1, 5, "'x' is not a unit of length (s, ms or b)"},
        {"rate after a note", "C4 1s\nrate 8000\n", 2, 1, "'rate' must come before the voices and notes"},
        {"tempo after a setting", "wave sine\ntempo 90\n", 2, 1, "'tempo' must come before the voices and notes"},
        {"rate too low", "rate 4000\n", 1, 6, "'4000' is outside 8000 to 96000"},
        {"rate not whole", "rate 8000.5\n", 1, 6, "'8000.5' is not a whole number"},
        {"three channels", "channels 3\n", 1, 10, "'3' is outside 1 to 2"},
        {"tempo 0", "tempo 0\n", 1, 7, "the tempo must be above 0"},
        {"header without its number", "rate\n", 1, 1, "'rate' takes one number"},
        {"unknown wave", "wave saw\n", 1, 6, "'saw' is not a wave (square, triangle, sine or noise)"},
        {"volume above 1", "volume 1.5\n", 1, 8, "'1.5' is outside 0 to 1"},
        {"volume with letters", "volume 0.5x\n", 1, 8, "'0.5x' is not a number"},
        {"volume with a sign", "volume -0.5\n", 1, 8, "'-0.5' is not a number"},
        {"exponent", "volume 1e-1\n", 1, 8, "'1e-1' is not a number"},
        {"pan beyond the right", "pan 1.5\n", 1, 5, "'1.5' is outside -1 to 1"},
        {"envelope of three values", "envelope 1ms 2ms 0.5\n", 1, 1,
         "'envelope' takes ATTACK DECAY, or ATTACK DECAY SUSTAIN RELEASE"},
        {"envelope sustain above 1", "envelope 1ms 2ms 2 3ms\n", 1, 18, "'2' is outside 0 to 1"},
        {"envelope time without a unit", "envelope 1 2ms\n", 1, 10, "'1' needs a unit: s, ms or b (beats)"},
        {"slide to no pitch", "C4>X9 1s\n", 1, 4, "'X9' is neither a word of the recipe nor a note"},
        {"above half the rate", "rate 8000\n5000hz 1s\n", 2, 1, "'5000hz' is above half the rate (4000 Hz)"},
        {"zero hertz", "0hz 1s\n", 1, 1, "a frequency must be above 0 Hz"},
        {"a note too long", "rate 8000\nC4 601s\n", 2, 4, "'601s' is longer than 600 s"},
        {"a voice too long", "rate 8000\nC4 400s\nC4 300s\n", 3, 4, "the voice would last longer than 600 s"},
        {"a voice with two names", "voice a b\n", 1, 9, "unexpected 'b'"},
        {"nothing to play", "# only a comment\nrate 8000\nvoice\n", 1, 1,
         "the recipe has no notes, so it would make no sound"},
        {"empty", "", 1, 1, "the recipe has no notes, so it would make no sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, so that no place or message from the one before can make it
        // pass.
        content::Recipe recipe;
        content::RecipeError error;
        ASSERT_FALSE(content::ParseRecipe(c.text, recipe, error));
        // Compares the complete text, so the file:line:column form is fixed here along with the
        // wording.
        EXPECT_EQ(content::DescribeError("sfx/x.wav.txt", error),
                  "sfx/x.wav.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " + c.message);
    }
}
}  // namespace
