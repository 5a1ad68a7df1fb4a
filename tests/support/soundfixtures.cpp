/*
 * Makes sound files as byte strings and opens OpenAL for the tests that need it. A WAV is put
 * together by hand when its layout departs from the plain shape, while an Ogg is synthesized here
 * and encoded by the content tool. AudioDevice and LoopbackAudio make their context current before
 * they switch the audio flag on, and both end in CloseAudio, which goes the other way. The flag
 * and the current context are shared state, so closing one object also cuts off another that is
 * still alive.
 */
#include "support/soundfixtures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "settings/configmanager.h"
#include "graphics/assetmanager.h"
#include "sound/soundpool.h"
#include "support/headless.h"
#include "writers/oggwriter.h"
#include "writers/wavwriter.h"

namespace testkit {

namespace {
// Appends the low `size` bytes of the value, least significant first: 22050 in 4 bytes comes out
// as hex 22 56 00 00. Higher bytes are dropped.
void PutNumber(std::string& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

std::string MakeChunk(const std::string& id, const std::string& body) { return content::RiffChunk(id, body); }

std::string MakeWav(const WavLayout& layout) {
    std::string samples = layout.samples;
    // The default layout gives 100 * 1 * 16 / 8 = 200 zero bytes.
    if (samples.empty())
        samples.assign(static_cast<size_t>(layout.frames * layout.channels * layout.bits / 8), '\0');
    // A well-formed file is the content tool's; only broken ones are laid out here.
    if (layout.audioFormat == 1 && layout.fmtSize == 16 && layout.between.empty() && layout.declaredSize < 0)
        return content::WavFile(layout.channels, layout.bits, layout.rate, samples);
    std::string fmt;
    PutNumber(fmt, static_cast<uint64_t>(layout.audioFormat), 2);
    PutNumber(fmt, static_cast<uint64_t>(layout.channels), 2);
    PutNumber(fmt, layout.rate, 4);
    // Bytes in one frame across its channels: 32-bit stereo gives 8, hence a byte rate of 352800
    // at 44100 Hz.
    const uint32_t block = static_cast<uint32_t>(layout.channels * layout.bits / 8);
    PutNumber(fmt, layout.rate * block, 4);
    PutNumber(fmt, block, 2);
    PutNumber(fmt, static_cast<uint64_t>(layout.bits), 2);
    // An fmtSize of 18 adds two zero bytes; one below 16 adds none, and the size written below
    // then understates the 16 bytes present.
    fmt.append(static_cast<size_t>(std::max(0, layout.fmtSize - 16)), '\0');

    std::string body = "WAVE";
    body += "fmt ";
    PutNumber(body, static_cast<uint64_t>(layout.fmtSize), 4);
    body += fmt + layout.between + "data";
    // A declared size changes this field alone; the samples after it are written whole, so the two
    // can disagree.
    PutNumber(body, layout.declaredSize < 0 ? samples.size() : static_cast<uint64_t>(layout.declaredSize), 4);
    body += samples;
    return MakeChunk("RIFF", body);
}

std::string MakeOgg(int channels, int rate, int frames) {
    content::PcmSound sound;
    sound.rate = rate;
    sound.channels = channels;
    // The clamp keeps a negative product from becoming a huge size_t.
    sound.samples.reserve(static_cast<size_t>(std::max(0, frames * channels)));
    uint32_t noise = 12345;  // a little noise keeps the pages many and full
    for (int i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so hiss lies in [-0.5, 0.5) and
        // the sum with the tone stays within about 0.3, far from full scale.
        const float hiss = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
        const float value = 0.25f * std::sin(static_cast<float>(i) * 0.05f) + 0.1f * hiss;
        for (int c = 0; c < channels; ++c) sound.samples.push_back(value);
    }
    return content::WriteOgg(sound, 0.3f);
}

namespace {

// Buffers and sources go before the context that owns them, and the context before its device.
void CloseAudio(ALCdevice* device, ALCcontext* context) {
    if (context != nullptr) {
        GlobalAssetManager::GetInstance()->erase();
        SoundPool::GetInstance(true)->Close();
    }
    ConfigManager::GetInstance()->SetAudio(false);
    // A context must stop being current before it is destroyed.
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
}

}  // namespace

AudioDevice::AudioDevice() {
    // The null device mixes into nothing, headless; an explicit choice stands.
    ChooseHeadlessDrivers();
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return;
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) return;
    // Left running, the device plays each sound to its end on the clock, and a test that
    // looks late (a busy machine) finds a source free that it expects playing. Paused, a
    // started sound stays playing until it is stopped.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        if (pause != nullptr) pause(device);
    }
    ConfigManager::GetInstance()->SetAudio(true);
}

AudioDevice::~AudioDevice() { CloseAudio(device, context); }

LoopbackAudio::LoopbackAudio() {
    // Asked of the null device because the extension and its entry points are needed before a
    // loopback device can be opened.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || render == nullptr) return;
    device = open(nullptr);
    if (device == nullptr) return;
    // Pairs of key and value, ended by 0. Stereo floats have to match the buffer Render hands
    // over, two per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kRate, 0};
    context = alcCreateContext(device, attributes);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context != nullptr) alcDestroyContext(context);
        // With the pointer cleared, IsOpen reports false and CloseAudio won't destroy the context
        // twice; it still closes the device.
        context = nullptr;
        return;
    }
    ConfigManager::GetInstance()->SetAudio(true);
}

LoopbackAudio::~LoopbackAudio() { CloseAudio(device, context); }

std::vector<float> LoopbackAudio::Render(int frames) {
    // Two floats per frame, so 441 frames make 882. Without a context the zeros are returned as
    // silence of the same length.
    std::vector<float> samples(static_cast<size_t>(frames) * 2, 0.0f);
    if (context != nullptr && frames > 0)
        render(device, samples.data(), frames);
    return samples;
}

float PeakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

int PlayingSources(int classType) {
    const SoundPool* pool = SoundPool::GetInstance(true);
    int playing = 0;
    // A source and its class share an index, so the walk stops at the shorter list.
    for (size_t i = 0; i < pool->sources.size() && i < pool->classes.size(); ++i) {
        ALint state = 0;
        alGetSourcei(pool->sources[i], AL_SOURCE_STATE, &state);
        if (pool->classes[i] == classType && state == AL_PLAYING) ++playing;
    }
    return playing;
}

}  // namespace testkit
