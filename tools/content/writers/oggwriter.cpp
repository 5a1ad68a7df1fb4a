/*
 * Encodes interleaved float samples into an Ogg Vorbis stream held in a string. WriteOgg feeds the
 * encoder in small pieces, and after each piece Drain moves finished blocks through analysis and
 * bitrate management into packets, then into pages appended to the output. An Encoder object owns
 * all libvorbis and libogg state and releases it on every way out. The calls must run in the order
 * Start, Headers, then writing and draining until the last page appears.
 */
#include "writers/oggwriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>

namespace content {

namespace {
// Any fixed number: a file holds one stream, and a random one would change the bytes.
constexpr int kSerial = 1234;
// Frames, not samples, handed to the encoder at a time.
constexpr int kPiece = 1024;

void PutPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// The encoder's state, freed in the order libvorbis wants.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Tells the destructor whether dsp, block and stream were initialised; after a refused Start
    // only info and comment may be cleared.
    bool started = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (started) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The libvorbis structs point to each other and to memory they own, so a copy would be freed
    // twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Start(int channels, int rate, float quality) {
        if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) return false;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, kSerial);
        started = true;
        return true;
    }

    // The three header packets on pages of their own, as players expect.
    void Headers(std::string& out) {
        ogg_packet header, commentHeader, codeHeader;
        // The comment holds no tags, since nothing is added to it after its initialisation.
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        // Flushing also forces out pages that are not full, so the audio packets begin on a fresh
        // page.
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);
    }

    // Encodes what the analysis holds; true once the last page is out.
    bool Drain(std::string& out) {
        bool ended = false;
        // Each step runs until it has nothing more to give. A block may yield no packet yet, and a
        // packet may wait in the stream until enough data for a page has gathered.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    PutPage(out, page);
                    // The end flag appears only after WriteOgg has announced the end with zero
                    // frames; until then the result is false.
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        return ended;
    }
};
}  // namespace

std::string WriteOgg(const PcmSound& sound, float quality) {
    Encoder encoder;
    if (sound.channels < 1 || !encoder.Start(sound.channels, sound.rate, quality)) return {};
    std::string out;
    encoder.Headers(out);
    const int64_t frames = sound.Frames();
    int64_t written = 0;
    bool ended = false;
    while (!ended) {
        // For 2500 frames the passes write 1024, 1024 and 452, and the next count is 0, which ends
        // the stream. An empty sound gets there on the first pass.
        const int count = static_cast<int>(std::min<int64_t>(kPiece, frames - written));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&encoder.dsp, count);
            const float* from = sound.samples.data() + written * sound.channels;
            // libvorbis wants one array per channel, so the frames are taken apart: in stereo,
            // buffer[1][2] comes from from[5].
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < sound.channels; ++c) buffer[c][i] = from[i * sound.channels + c];
            vorbis_analysis_wrote(&encoder.dsp, count);
            written += count;
        } else {
            // Zero frames tell the encoder the stream ends; its last page follows.
            vorbis_analysis_wrote(&encoder.dsp, 0);
        }
        ended = encoder.Drain(out);
    }
    return out;
}

}  // namespace content
