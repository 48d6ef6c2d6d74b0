// Measures how far the music heard on a sink lags behind the show clock.
//
//   music_lag RECORDING.wav STAMPS.txt TRACE.txt SECOND... [--expect MS --within MS]
//             [--guest-clock CLOCK.txt]
//
// RECORDING and STAMPS come from monitor_record (the sink's monitor and when
// its frames were captured, on the monotonic clock), TRACE from the demo run
// with CATHODE_CLOCK_TRACE (the show time of each drawn frame against the
// same clock). For each music SECOND the music is found in the recording by
// correlation, the moment it was heard is read off the stamps, and the show
// time at that moment off the trace: the lag is that show time less the
// music's own time. In step, the lag is the designed lead of the music,
// 514 ms. With --guest-clock the trace is on a VM guest's clock and the
// stamps on the host's; CLOCK (from vm_sound_stamps) holds "GUEST_US HOST_US"
// pairs, each a guest clock reading and when the host saw it, and puts the
// trace on the host's clock. Prints one line per second; with --expect, exit
// status 1 when a lag is further than --within ms from it (2 when the input
// is unusable).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "tests/e2e/tools/stereo_wav.h"
#include "tests/e2e/tools/sync_stamps.h"

namespace {

constexpr int64_t BLOCK = RATE / 20;  // 50 ms
constexpr double MATCH = 0.95;

struct Recording {
    std::vector<int16_t> samples;
    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

double musicSample(int64_t frame, int ch) {
    return ch == 0 ? musicBuffers.left[frame] : musicBuffers.right[frame];
}

bool audible(int64_t at) {
    double energy = 0;
    for (int64_t i = 0; i < BLOCK; ++i) energy += musicSample(at + i, 0) * musicSample(at + i, 0);
    return std::sqrt(energy / BLOCK) > 300;
}

double correlation(const Recording& rec, int64_t musicAt, int64_t recAt) {
    double mm = 0, rr = 0, mr = 0;
    for (int64_t i = 0; i < BLOCK; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const double m = musicSample(musicAt + i, ch);
            const double r = rec.samples[static_cast<size_t>(2 * (recAt + i) + ch)];
            mm += m * m;
            rr += r * r;
            mr += m * r;
        }
    }
    return mm > 0 && rr > 0 ? mr / std::sqrt(mm * rr) : -1;
}

// The recording frame where the music's block at musicAt fits best within
// [from, to]: a coarse pass, then frame by frame around the best.
int64_t find(const Recording& rec, int64_t musicAt, int64_t from, int64_t to, double& best) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, rec.frames() - BLOCK);
    best = -2;
    int64_t bestAt = from;
    for (int64_t at = from; at <= to; at += 8) {
        const double c = correlation(rec, musicAt, at);
        if (c > best) best = c, bestAt = at;
    }
    const int64_t lo = std::max<int64_t>(from, bestAt - 8), hi = std::min<int64_t>(to, bestAt + 8);
    for (int64_t at = lo; at <= hi; ++at) {
        const double c = correlation(rec, musicAt, at);
        if (c > best) best = c, bestAt = at;
    }
    return bestAt;
}

struct TracedFrame {
    int64_t monoUs;
    int64_t showMs;
};
// The show time at monoUs: the last frame drawn before it, moved on at the rate of the clock.
bool showAt(const std::vector<TracedFrame>& trace, double monoUs, double& showMs) {
    const TracedFrame* last = nullptr;
    for (const TracedFrame& f : trace) {
        if (double(f.monoUs) > monoUs) break;
        last = &f;
    }
    if (last == nullptr) return false;
    showMs = double(last->showMs) + (monoUs - double(last->monoUs)) / 1000.0;
    return true;
}

// Puts each traced frame on the host's clock.
bool toHostClock(std::vector<TracedFrame>& trace, const std::vector<ClockPair>& pairs) {
    for (TracedFrame& f : trace) {
        if (!hostTime(pairs, f.monoUs, f.monoUs)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RECORDING.wav STAMPS.txt TRACE.txt SECOND... [--expect MS --within MS]\n",
                     argv[0]);
        return 2;
    }
    std::vector<double> seconds;
    double expect = NAN, within = 20;
    const char* guestClock = nullptr;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
            expect = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--within") == 0 && i + 1 < argc) {
            within = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--guest-clock") == 0 && i + 1 < argc) {
            guestClock = argv[++i];
        } else {
            seconds.push_back(std::atof(argv[i]));
        }
    }
    if (!decodeMusic(embeddedMusic(), embeddedMusicSize(), RATE)) {
        std::printf("the embedded music does not decode\n");
        return 2;
    }
    Recording rec;
    std::string error;
    if (!readStereoWav(argv[1], rec.samples, error)) {
        std::printf("%s\n", error.c_str());
        return 2;
    }
    const std::vector<Stamp> stamps = readPairs<Stamp>(argv[2]);
    std::vector<TracedFrame> trace;
    if (FILE* f = std::fopen(argv[3], "r")) {
        long long a, b, c;
        while (std::fscanf(f, "%lld %lld %lld", &a, &b, &c) == 3) trace.push_back({a, b});
        std::fclose(f);
    }
    if (stamps.empty() || trace.empty()) {
        std::printf("no stamps or no clock trace\n");
        return 2;
    }
    if (guestClock != nullptr && !toHostClock(trace, readPairs<ClockPair>(guestClock))) {
        std::printf("the guest's clock lines do not cover the clock trace\n");
        return 2;
    }

    bool ok = true;
    // Each second is looked for near where the previous one puts it, then
    // anywhere after that one.
    int64_t lastAt = 0, lastMusicAt = -1;
    for (const double second : seconds) {
        // The block at SECOND, or, where a dropout took it from the
        // recording, one of the next within half a second.
        int64_t musicAt = static_cast<int64_t>(second * RATE), at = 0;
        const int64_t lastTry = musicAt + RATE / 2;
        double c = -2;
        for (; musicAt <= lastTry && musicAt + BLOCK < musicInfo.framesDecoded && c < MATCH; musicAt += BLOCK) {
            if (!audible(musicAt)) continue;
            // The music repeats itself: the place nearest to where it is
            // expected wins, in ever wider windows (a stall's jump is 5 s).
            c = -2;
            if (lastMusicAt < 0) {
                at = find(rec, musicAt, 0, musicAt + 10 * RATE, c);
            } else {
                const int64_t expected = lastAt + (musicAt - lastMusicAt);
                for (const int64_t window : {2 * RATE, 8 * RATE, rec.frames()}) {
                    at = find(rec, musicAt, std::max(lastAt, expected - window), expected + window, c);
                    if (c >= MATCH) break;
                }
            }
            if (c >= MATCH) break;
        }
        double monoUs = 0, showMs = 0;
        if (c < MATCH) {
            std::printf("music %.2f s: not in the recording (best correlation %.3f)\n", second, c);
            ok = false;
            continue;
        }
        if (!heardAt(stamps, at, monoUs) || !showAt(trace, monoUs, showMs)) {
            std::printf("music %.2f s: heard outside the stamps or before the first frame\n", double(musicAt) / RATE);
            ok = false;
            continue;
        }
        lastAt = at;
        lastMusicAt = musicAt;
        const double lag = showMs - 1000.0 * double(musicAt) / RATE;
        std::printf("music %.2f s heard at show time %.1f ms: lag %.1f ms\n", double(musicAt) / RATE, showMs, lag);
        if (!std::isnan(expect) && std::fabs(lag - expect) > within) {
            std::printf("  more than %.0f ms from %.0f ms\n", within, expect);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
