// How much later than its sound card reports a VM plays the sound: the
// clicks click_marks played in the guest, found in the emulator's WAV.
//
//   click_lag AUDIO.wav STAMPS.txt CLICKS.txt CLOCK.txt
//
// STAMPS and CLOCK come from vm_sound_stamps (when the WAV grew, and the
// guest's clock on the host's), CLICKS from click_marks (when the guest's
// sound card said each click would be heard, on the guest's clock). Each
// click is where the sound turns loud after a tenth of a second of silence; its
// lag is when the emulator played it less when the card said it would be
// heard. Prints one line per click, then "median MS"; exit status 2 when
// the clicks are not all there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/tools/stereo_wav.h"
#include "tests/e2e/tools/sync_stamps.h"

namespace {

struct SaidClick {
    int64_t click, guestUs;
};

constexpr int LOUD = 4000, QUIET = 1000;
constexpr int64_t SILENCE_FRAMES = RATE / 10;

// The frames where a click begins: the first frame above a whisper after a
// tenth of a second of silence, when it turns loud within 2 ms (the sound
// card's resampling smears the click's edge over a few frames).
std::vector<int64_t> clickOnsets(const std::vector<int16_t>& samples) {
    const int64_t frames = int64_t(samples.size() / 2);
    auto level = [&](int64_t f) {
        return std::max(std::abs(int(samples[size_t(2 * f)])), std::abs(int(samples[size_t(2 * f + 1)])));
    };
    std::vector<int64_t> onsets;
    int64_t quietFor = 0;
    for (int64_t f = 0; f < frames; ++f) {
        if (level(f) < QUIET) {
            ++quietFor;
            continue;
        }
        if (quietFor >= SILENCE_FRAMES) {
            for (int64_t g = f; g < std::min(frames, f + RATE / 500); ++g) {
                if (level(g) > LOUD) {
                    onsets.push_back(f);
                    break;
                }
            }
        }
        quietFor = 0;
    }
    return onsets;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s AUDIO.wav STAMPS.txt CLICKS.txt CLOCK.txt\n", argv[0]);
        return 2;
    }
    std::vector<int16_t> samples;
    std::string error;
    if (!readStereoWav(argv[1], samples, error)) {
        std::printf("%s\n", error.c_str());
        return 2;
    }
    const std::vector<Stamp> stamps = readPairs<Stamp>(argv[2]);
    const std::vector<SaidClick> said = readPairs<SaidClick>(argv[3]);
    const std::vector<ClockPair> clock = readPairs<ClockPair>(argv[4]);
    const std::vector<int64_t> onsets = clickOnsets(samples);
    // The clicks come first in the WAV, before the demo's sound.
    if (said.empty() || onsets.size() < said.size()) {
        std::printf("%zu clicks noted, %zu found in the sound\n", said.size(), onsets.size());
        return 2;
    }
    std::vector<double> lags;
    for (size_t i = 0; i < said.size(); ++i) {
        double playedUs = 0;
        int64_t saidUs = 0;
        if (!heardAt(stamps, onsets[i], playedUs) || !hostTime(clock, said[i].guestUs, saidUs)) {
            std::printf("click %zu: outside the stamps or the clock lines\n", i);
            return 2;
        }
        lags.push_back((playedUs - double(saidUs)) / 1000.0);
        std::printf("click %zu at frame %lld: played %.1f ms after the card said\n", i,
                    static_cast<long long>(onsets[i]), lags.back());
    }
    std::nth_element(lags.begin(), lags.begin() + lags.size() / 2, lags.end());
    std::printf("median %.0f\n", lags[lags.size() / 2]);
    return 0;
}
