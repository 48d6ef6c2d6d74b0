// Compares a recorded WAV file with the program's own decoded music: offset, gain, likeness.
//
//   audio_check RECORDING.wav [MAX_OFFSET_FRAMES]
//
// The recording should hold the music from its start, scaled by the playback
// gain, and silence after it. Prints what it measured; exit status 0 when the
// recording is the whole music at the right gain within MAX_OFFSET_FRAMES
// (default 64) of the start, 1 when not, 2 when the file cannot be read.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "tests/e2e/tools/stereo_wav.h"

namespace {

constexpr int32_t RATE = 44100;
// The last buffers of a stream may never reach a sink; leave them out.
constexpr int32_t TAIL_IGNORED = RATE / 25;

double channelSample(const std::vector<int16_t>& rec, int64_t frame, int ch) {
    return rec[static_cast<size_t>(2 * frame + ch)];
}

double musicSample(int64_t frame, int ch) {
    if (frame < 0 || frame >= musicInfo.framesDecoded) return 0.0;
    return ch == 0 ? musicBuffers.left[frame] : musicBuffers.right[frame];
}

// The lag (recording frame minus music frame) that best lines a loud second
// of the music up with the recording.
int64_t findOffset(const std::vector<int16_t>& rec, int64_t recFrames, int64_t maxLag) {
    const int64_t window = 4096;
    // Start of the window: the loudest stretch of the music's first 20 s.
    int64_t start = 0;
    double loudest = -1;
    for (int64_t s = 0; s + window < musicInfo.framesDecoded && s < 20 * RATE; s += window) {
        double e = 0;
        for (int64_t i = s; i < s + window; ++i) e += musicSample(i, 0) * musicSample(i, 0);
        if (e > loudest) { loudest = e; start = s; }
    }
    int64_t best = 0;
    double bestScore = -1e300;
    for (int64_t lag = -maxLag; lag <= maxLag; ++lag) {
        if (start + lag < 0 || start + lag + window > recFrames) continue;
        double dot = 0;
        for (int64_t i = 0; i < window; ++i) {
            dot += musicSample(start + i, 0) * channelSample(rec, start + lag + i, 0);
        }
        if (dot > bestScore) { bestScore = dot; best = lag; }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: audio_check RECORDING.wav [MAX_OFFSET_FRAMES]\n");
        return 2;
    }
    const int64_t maxOffset = argc > 2 ? std::atoll(argv[2]) : 64;
    std::vector<int16_t> rec;
    std::string error;
    if (!readStereoWav(argv[1], rec, error)) {
        std::fprintf(stderr, "audio_check: %s\n", error.c_str());
        return 2;
    }
    if (!decodeMusic(embeddedMusic(), embeddedMusicSize(), RATE)) {
        std::fprintf(stderr, "audio_check: the embedded music does not decode\n");
        return 2;
    }
    const int64_t frames = musicInfo.framesDecoded;
    const int64_t recFrames = static_cast<int64_t>(rec.size() / 2);

    // Search well beyond the allowed offset, so a wrong one is seen as such.
    const int64_t offset = findOffset(rec, recFrames, RATE);
    const int64_t compared = std::min(frames, recFrames - offset) - TAIL_IGNORED;
    if (compared <= 0) {
        std::printf("recorded %lld frames, music %lld: nothing to compare\n",
                    static_cast<long long>(recFrames), static_cast<long long>(frames));
        return 1;
    }

    bool ok = true;
    for (int ch = 0; ch < 2; ++ch) {
        double mm = 0, rr = 0, mr = 0, residual = 0;
        for (int64_t i = 0; i < compared; ++i) {
            const double m = musicSample(i, ch), r = channelSample(rec, i + offset, ch);
            mm += m * m; rr += r * r; mr += m * r;
        }
        const double gain = mr / mm;
        const double correlation = mr / std::sqrt(mm * rr);
        for (int64_t i = 0; i < compared; ++i) {
            const double d = channelSample(rec, i + offset, ch) - musicSample(i, ch) * MUSIC_VOLUME;
            residual += d * d;
        }
        const double residualDb = 10.0 * std::log10((residual + 1e-9) / mm);
        std::printf("channel %d: correlation %.6f, gain %.5f, residual %.1f dB\n",
                    ch, correlation, gain, residualDb);
        ok = ok && correlation > 0.999 && std::fabs(gain - MUSIC_VOLUME) < 0.002;
    }
    // After the music only silence, up to the end of the recording.
    int64_t loudAfter = 0;
    for (int64_t i = frames + offset; i < recFrames; ++i) {
        if (rec[2 * i] != 0 || rec[2 * i + 1] != 0) ++loudAfter;
    }
    // The process may end before its last buffers reach the device.
    const bool whole = recFrames - offset >= frames - TAIL_IGNORED;
    std::printf("frames %lld, recorded %lld, offset %lld, compared %lld, non-silent frames after the music %lld\n",
                static_cast<long long>(frames), static_cast<long long>(recFrames),
                static_cast<long long>(offset), static_cast<long long>(compared),
                static_cast<long long>(loudAfter));
    ok = ok && std::llabs(offset) <= maxOffset && whole && loudAfter == 0;
    std::printf("%s\n", ok ? "recording matches the music" : "recording does NOT match the music");
    return ok ? 0 : 1;
}
