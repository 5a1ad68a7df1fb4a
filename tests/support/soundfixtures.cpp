#include "support/soundfixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "settings/configmanager.h"
#include "graphics/assetmanager.h"
#include "sound/soundpool.h"
#include "support/headless.h"

namespace testkit {

namespace {
void PutNumber(std::string& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}
}  // namespace

std::string MakeChunk(const std::string& id, const std::string& body) {
    std::string out = id;
    PutNumber(out, body.size(), 4);
    return out + body;
}

std::string MakeWav(const WavLayout& layout) {
    std::string samples = layout.samples;
    if (samples.empty())
        samples.assign(static_cast<size_t>(layout.frames * layout.channels * layout.bits / 8), '\0');
    std::string fmt;
    PutNumber(fmt, static_cast<uint64_t>(layout.audioFormat), 2);
    PutNumber(fmt, static_cast<uint64_t>(layout.channels), 2);
    PutNumber(fmt, layout.rate, 4);
    const uint32_t block = static_cast<uint32_t>(layout.channels * layout.bits / 8);
    PutNumber(fmt, layout.rate * block, 4);
    PutNumber(fmt, block, 2);
    PutNumber(fmt, static_cast<uint64_t>(layout.bits), 2);
    fmt.append(static_cast<size_t>(std::max(0, layout.fmtSize - 16)), '\0');

    std::string body = "WAVE";
    body += "fmt ";
    PutNumber(body, static_cast<uint64_t>(layout.fmtSize), 4);
    body += fmt + layout.between + "data";
    PutNumber(body, layout.declaredSize < 0 ? samples.size() : static_cast<uint64_t>(layout.declaredSize), 4);
    body += samples;
    return MakeChunk("RIFF", body);
}

std::string MakeOgg(int channels, int rate, int frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);

    const int piece = 1024;
    int written = 0;
    uint32_t noise = 12345;  // a little noise keeps the pages many and full
    bool ended = false;
    while (!ended) {
        const int count = std::min(piece, frames - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                noise = noise * 1664525u + 1013904223u;
                const float hiss = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
                const float value = 0.25f * std::sin(static_cast<float>(written + i) * 0.05f) + 0.1f * hiss;
                for (int c = 0; c < channels; ++c) buffer[c][i] = value;
            }
            vorbis_analysis_wrote(&dsp, count);
            written += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    PutPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

AudioDevice::AudioDevice() {
    // The null device mixes into nothing, headless; an explicit choice stands.
    ChooseHeadlessDrivers();
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return;
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) return;
    ConfigManager::GetInstance()->SetAudio(true);
}

AudioDevice::~AudioDevice() {
    // Buffers and sources go before the context that owns them.
    if (context != nullptr) {
        GlobalAssetManager::GetInstance()->erase();
        SoundPool::GetInstance(true)->Close();
    }
    ConfigManager::GetInstance()->SetAudio(false);
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
}

}  // namespace testkit
