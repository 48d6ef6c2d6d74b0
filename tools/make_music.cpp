// Generator of assets/music.ogg: synthesises the piece and encodes it as Ogg Vorbis.
//
//   make-music OUTPUT.ogg     synthesise, encode (needs libvorbisenc at build time), decode to check
//   make-music --pcm-hash     print the 64-bit hash of the synthesised PCM, in hex
//   make-music --raw OUT.raw  write the PCM as raw interleaved signed 16-bit little-endian
#include "tools/music_synth.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef CATHODE_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#endif

namespace {

// Vorbis quality 0.6: about 190 kbit/s for this material.
constexpr float VORBIS_QUALITY = 0.6f;
// Fixed stream serial number, so the same PCM always gives the same file.
constexpr int OGG_SERIAL = 0x43524D31;
// The decoded stream must stay below -0.5 dBFS; the encoder's ringing lifts
// the peaks above those of the PCM it was given.
constexpr int DECODED_PEAK_LIMIT = 30934;

// Splits each sample into bytes by shifting, so the file is little-endian whatever the host's byte
// order. A sample of -2 becomes 0xFFFE and is stored as FE, then FF.
bool writeRaw(const char* path, const std::vector<int16_t>& pcm) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::vector<unsigned char> bytes(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        uint16_t u = static_cast<uint16_t>(pcm[i]);
        bytes[2 * i] = static_cast<unsigned char>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write. Its
    // result counts because buffered data may only reach the disk, and fail, at this point.
    return std::fclose(f) == 0 && ok;
}

#ifdef CATHODE_HAVE_VORBISENC
// Moves finished pages from the Ogg stream to the file. Without flush, libogg hands out a page
// only once enough data has gathered; with flush, it also gives up a partly filled one. Stops at
// the first short write.
bool writePages(FILE* f, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, f) != static_cast<size_t>(page.header_len)) return false;
        if (std::fwrite(page.body, 1, page.body_len, f) != static_cast<size_t>(page.body_len)) return false;
    }
    return true;
}

bool encodeVorbis(const char* path, const std::vector<int16_t>& pcm, int channels, int rate) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, VORBIS_QUALITY) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here ends the header pages, so that the first audio packet starts on a fresh page,
    // as the Vorbis mapping for Ogg requires.
    bool ok = writePages(f, os, true);

    const size_t frames = pcm.size() / channels;
    const size_t chunk = 4096;
    size_t start = 0;
    bool ended = false;
    while (ok && !ended) {
        // Falls to 0 once all frames are submitted, which drives the end-of-stream pass. For 10000
        // frames the counts are 4096, 4096, 1808 and 0.
        size_t count = std::min(chunk, frames - start);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                // Converts interleaved samples to one float array per channel, scaled to [-1, 1).
                for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(start + i) * channels + c] / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(count));  // 0 marks the end of the stream
        start += count;
        ended = count == 0;
        // One chunk may complete no block or several, so this drains whatever is ready. It must
        // also run after the zero-length write, which releases the last blocks.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // After a failed write, ok stays false: the remaining packets are drained without
                // touching the file, and the outer loop then ends.
                ok = ok && writePages(f, os, false);
            }
        }
    }
    ok = ok && writePages(f, os, true);

    // Teardown runs in reverse order of setup, because the block refers to the DSP state, which in
    // turn refers to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}
#endif

#ifdef CATHODE_HAVE_VORBISENC
// Decodes the written file again and checks its length and peak.
bool verifyEncoded(const char* path, size_t expectedFrames, int channels) {
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0) return false;
    size_t values = 0;
    int peak = 0;
    char buffer[8192];
    int section = 0;
    long got;
    // Asks for little-endian, 2-byte, signed samples. The result is a byte count, 0 at the end of
    // the stream or negative on an error, so got still tells the two endings apart after the loop.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            // The uint8_t casts keep a negative low byte from sign-extending over the high byte.
            int v = static_cast<int16_t>(static_cast<uint8_t>(buffer[i]) | (static_cast<uint8_t>(buffer[i + 1]) << 8));
            // Working in int lets -32768 become 32768 without overflow.
            peak = std::max(peak, v < 0 ? -v : v);
        }
        values += static_cast<size_t>(got) / 2;
    }
    ov_clear(&vf);
    size_t frames = values / channels;
    std::printf("make-music: decoded %zu frames, peak %d of 32768\n", frames, peak);
    if (got < 0 || frames != expectedFrames) {
        std::fprintf(stderr, "make-music: decoded length %zu, expected %zu\n", frames, expectedFrames);
        return false;
    }
    if (peak >= DECODED_PEAK_LIMIT) {
        std::fprintf(stderr, "make-music: decoded peak %d reaches -0.5 dBFS\n", peak);
        return false;
    }
    return true;
}
#endif

int usage() {
    std::fprintf(stderr, "usage: make-music OUTPUT.ogg | --pcm-hash | --raw OUTPUT.raw\n");
    return 2;
}

}  // namespace

// Exit status is 0 on success, 1 when output or checking fails and 2 for bad usage.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "--pcm-hash") == 0) {
        std::printf("%016llx\n", static_cast<unsigned long long>(music::hashPcm(music::synthesizePiece(music::PIECE_SEED))));
        return 0;
    }
    if (std::strcmp(argv[1], "--raw") == 0) {
        if (argc < 3) return usage();
        if (!writeRaw(argv[2], music::synthesizePiece(music::PIECE_SEED))) {
            std::fprintf(stderr, "make-music: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    // Rejects unknown options, which would otherwise be taken as the output file name.
    if (argv[1][0] == '-') return usage();
#ifdef CATHODE_HAVE_VORBISENC
    const std::vector<int16_t> pcm = music::synthesizePiece(music::PIECE_SEED);
    if (!encodeVorbis(argv[1], pcm, 2, music::PIECE_SAMPLE_RATE)) {
        std::fprintf(stderr, "make-music: cannot encode %s\n", argv[1]);
        return 1;
    }
    std::printf("make-music: %zu frames -> %s\n", pcm.size() / 2, argv[1]);
    // A failed check shows only in the messages and exit status; the encoded file stays on disk.
    return verifyEncoded(argv[1], pcm.size() / 2, 2) ? 0 : 1;
#else
    std::fprintf(stderr, "make-music: built without libvorbisenc, cannot encode\n");
    return 1;
#endif
}
