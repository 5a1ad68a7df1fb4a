#include "writers/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {
constexpr double kTau = 6.283185307179586;

// xorshift32: small, fast, and the same everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed == 0 ? 1 : seed) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state;
};

// The envelope's level at a frame of a note that lasts `frames`.
float EnvelopeLevel(const Envelope& envelope, int64_t frame, int64_t frames) {
    const auto rising = [&](int64_t at) -> float {
        if (at < envelope.attack) return static_cast<float>(at) / static_cast<float>(envelope.attack);
        at -= envelope.attack;
        if (at < envelope.decay)
            return 1.0f - (1.0f - envelope.sustain) * static_cast<float>(at) / static_cast<float>(envelope.decay);
        return envelope.sustain;
    };
    // The release ends with the note, from whatever level the note had reached.
    const int64_t releaseStart = std::max<int64_t>(0, frames - envelope.release);
    if (envelope.release == 0 || frame < releaseStart) return rising(frame);
    return rising(releaseStart) * static_cast<float>(frames - frame) / static_cast<float>(frames - releaseStart);
}

// One voice's oscillator; its phase runs on from note to note.
struct Oscillator {
    double phase = 0;  // in cycles, 0 to 1
    float held = 0;    // the noise value of the current cycle
    Noise noise;

    explicit Oscillator(uint32_t seed) : noise(seed) { held = noise.Next(); }

    float Sample(Wave wave) const {
        switch (wave) {
            case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
            case Wave::Triangle: return static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
            case Wave::Sine: return static_cast<float>(std::sin(kTau * phase));
            case Wave::Noise: return held;
        }
        return 0;
    }
    // Noise takes a new value every cycle, so its pitch is the rate of change.
    void Advance(double cycles) {
        phase += cycles;
        if (phase >= 1) {
            phase -= std::floor(phase);
            held = noise.Next();
        }
    }
};

void AddNote(const Note& note, int rate, int channels, Oscillator& oscillator, float* out) {
    if (note.fromHz <= 0) return;
    // A slide is even in pitch: the frequency grows by the same factor every frame.
    const double step = std::pow(note.toHz / note.fromHz, 1.0 / static_cast<double>(note.frames));
    const float left = channels == 2 ? std::min(1.0f, 1.0f - note.pan) : 1.0f;
    const float right = std::min(1.0f, 1.0f + note.pan);
    double hz = note.fromHz;
    for (int64_t frame = 0; frame < note.frames; ++frame) {
        const float value =
            oscillator.Sample(note.wave) * note.volume * EnvelopeLevel(note.envelope, frame, note.frames);
        float* at = out + frame * channels;
        at[0] += value * left;
        if (channels == 2) at[1] += value * right;
        oscillator.Advance(hz / rate);
        hz *= step;
    }
}
}  // namespace

PcmSound Synthesize(const Recipe& recipe) {
    PcmSound sound;
    sound.rate = recipe.rate;
    sound.channels = recipe.channels;
    sound.samples.assign(static_cast<size_t>(recipe.Frames() * recipe.channels), 0.0f);
    uint32_t seed = 0x2545F491u;
    for (const Voice& voice : recipe.voices) {
        Oscillator oscillator(seed);
        seed = seed * 747796405u + 2891336453u;
        int64_t start = 0;
        for (const Note& note : voice.notes) {
            AddNote(note, recipe.rate, recipe.channels, oscillator, sound.samples.data() + start * recipe.channels);
            start += note.frames;
        }
    }
    for (float& sample : sound.samples) sample = std::clamp(sample, -1.0f, 1.0f);
    return sound;
}

}  // namespace content
