// Decodes the embedded Ogg Vorbis soundtrack once, up front, into two channel buffers.
#include "audio/music_decoder.h"

#include <cstdlib>
#include <cstring>

#include "embedded_assets.h"

// The library's header carries its implementation too; the program links the
// shared library and takes only the declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

MusicBuffers musicBuffers;
// A failed decode leaves the rate at the one the show is played at, so the
// stream still opens and the callback ends it at once.
MusicInfo musicInfo{0, static_cast<double>(MUSIC_SAMPLE_RATE)};

namespace {

// The decoder's interleaved output; static like every big buffer of the show.
int16_t decodeScratch[DECODE_CAPACITY_SAMPLES];

// One past the last channel-buffer frame that may hold a non-zero sample.
// Everything beyond it is zero (static storage starts zeroed), so clearing the
// tail stops here and the pages behind it are never touched nor made resident.
int32_t framesWrittenHighWater = 0;

}  // namespace

const uint8_t* embeddedMusic() { return asset_music_ogg; }

int32_t embeddedMusicSize() { return static_cast<int32_t>(asset_music_ogg_size()); }

int32_t decodeToBuffer(int16_t* destination, const uint8_t* data, int32_t size, int32_t capacity) {
    int channels = 0;
    int streamRate = 0;
    short* decoded = nullptr;
    int samples = stb_vorbis_decode_memory(data, size, &channels, &streamRate, &decoded);
    if (samples <= 0) {
        // A stream whose headers open but that yields no audio still hands back a buffer.
        std::free(decoded);
        return 0;
    }
    int64_t count = static_cast<int64_t>(samples) * channels;
    if (count >= capacity) count = capacity;
    std::memcpy(destination, decoded, static_cast<size_t>(count) * sizeof(int16_t));
    std::free(decoded);
    return static_cast<int32_t>(count);
}

int32_t recordedMusicFrames(const uint8_t* data, int32_t size) {
    int error = 0;
    stb_vorbis* stream = stb_vorbis_open_memory(data, size, &error, nullptr);
    if (!stream) return 0;
    const int64_t samples = stb_vorbis_stream_length_in_samples(stream);
    const int64_t values = samples * stb_vorbis_get_info(stream).channels;
    stb_vorbis_close(stream);
    // At the capacity decodeToBuffer cuts the stream; the cut is not worth
    // repeating here for a length no real stream reaches.
    if (values >= DECODE_CAPACITY_SAMPLES) return 0;
    return static_cast<int32_t>(values / 2);  // stereo frames, as decodeMusic takes them
}

bool decodeMusic(const uint8_t* data, int32_t size, int32_t sampleRate) {
    const int32_t n = decodeToBuffer(decodeScratch, data, size, DECODE_CAPACITY_SAMPLES);
    if (n == 0) return false;

    // Taken as stereo whatever the decoder reported: even values left, odd right.
    int16_t* left = musicBuffers.left;
    int16_t* right = musicBuffers.right;
    for (int32_t i = 0; i < n; ++i) {
        if ((i & 1) == 0) {
            left[i / 2] = decodeScratch[i];
        } else {
            right[i / 2] = decodeScratch[i];
        }
    }
    const int32_t frames = n / 2;  // a trailing odd value is dropped (and cleared below)
    const int32_t written = (n + 1) / 2;

    musicInfo.framesDecoded = frames;
    musicInfo.sampleRate = static_cast<double>(sampleRate);

    // Silence after the last frame, written only where an earlier decode left samples.
    const int32_t clearEnd = written > framesWrittenHighWater ? written : framesWrittenHighWater;
    if (clearEnd > frames) {
        const size_t bytes = static_cast<size_t>(clearEnd - frames) * sizeof(int16_t);
        std::memset(left + frames, 0, bytes);
        std::memset(right + frames, 0, bytes);
    }
    framesWrittenHighWater = frames;  // from here on every sample is zero again

    musicBuffers.playback.leftPosition = 0;
    musicBuffers.playback.rightPosition = 0;
    musicBuffers.playback.framesRemaining = frames;
    return true;
}
