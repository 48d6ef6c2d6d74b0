// Finds the embedded music, scaled by an expected gain, in a recorded WAV
// file (44100 Hz, stereo, 16-bit) and reports where it starts, how long it
// plays, its gain and the dropouts that delayed it.
//
//   wav_music_match WAV MIN_SECONDS [GAIN]
//
// The recording is matched block by block (50 ms, short enough to fit between
// the underruns of a starved machine): each block of music is
// looked up at the recording position the previous block gave, and searched
// for further on when it is not there, since an underrun delays everything
// after it. Exit 0 when the music was found from its beginning to MIN_SECONDS
// or later and on to the end of the sound in the recording (the stream stops
// with the show), with the gain, in at least 30 % of its blocks (the rest lost to
// dropouts: an emulated machine on a busy host starves its sound card).
#include <stb/stb_vorbis.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "embedded_assets.h"

namespace {

constexpr int RATE = 44100;
constexpr int BLOCK = RATE / 20;
constexpr int MAX_DELAY = 2 * RATE;  // the longest single stall looked for
constexpr size_t UNDERRUN_SHIFT = RATE / 500;  // 2 ms

struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

bool readWav(const char* path, Stereo& out) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    auto u32 = [&](size_t at) { return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return uint16_t(data[at] | data[at + 1] << 8); };
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= data.size();) {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16) {
            formatOk = u16(body) == 1 && u16(body + 2) == 2 && u32(body + 4) == RATE && u16(body + 14) == 16;
        } else if (std::memcmp(&data[at], "data", 4) == 0 && formatOk) {
            // QEMU leaves the size of a file it did not close at 0: take the rest.
            size_t end = (size == 0 || body + size > data.size()) ? data.size() : body + size;
            for (size_t p = body; p + 4 <= end; p += 4) {
                out.left.push_back(int16_t(u16(p)));
                out.right.push_back(int16_t(u16(p + 2)));
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

bool decodeEmbeddedMusic(Stereo& out) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = stb_vorbis_decode_memory(asset_music_ogg, static_cast<int>(asset_music_ogg_size()), &channels, &rate, &samples);
    if (frames <= 0 || channels != 2 || rate != RATE) return false;
    for (int i = 0; i < frames; ++i) {
        out.left.push_back(samples[2 * i]);
        out.right.push_back(samples[2 * i + 1]);
    }
    std::free(samples);
    return true;
}

struct Match {
    double correlation = -1, gain = 0;
};

// Normalised correlation and least-squares gain of the recording at wavAt
// against the music at musicAt, over one block of both channels.
Match compare(const Stereo& music, size_t musicAt, const Stereo& wav, size_t wavAt) {
    double mm = 0, ww = 0, mw = 0;
    for (size_t i = 0; i < BLOCK; ++i) {
        double ml = music.left[musicAt + i], mr = music.right[musicAt + i];
        double wl = wav.left[wavAt + i], wr = wav.right[wavAt + i];
        mm += ml * ml + mr * mr;
        ww += wl * wl + wr * wr;
        mw += ml * wl + mr * wr;
    }
    Match m;
    if (mm > 0 && ww > 0) {
        m.correlation = mw / std::sqrt(mm * ww);
        m.gain = mw / mm;
    }
    return m;
}

bool audible(const Stereo& music, size_t at) {
    double energy = 0;
    for (size_t i = 0; i < BLOCK; ++i) energy += music.left[at + i] * music.left[at + i] + music.right[at + i] * music.right[at + i];
    return std::sqrt(energy / (2 * BLOCK)) > 100;  // about -50 dB
}

// One past the last frame of the recording with a sample above about -50 dB:
// the silence the card records once the stream has stopped is not sound.
size_t soundEnd(const Stereo& wav) {
    size_t end = wav.frames();
    while (end > 0 && std::fabs(wav.left[end - 1]) <= 100 && std::fabs(wav.right[end - 1]) <= 100) --end;
    return end;
}

// The first recording position from `from` on where the block fits best,
// looked at first on a coarse grid, then sample by sample around the best.
size_t search(const Stereo& music, size_t musicAt, const Stereo& wav, size_t from, size_t to, Match& best) {
    size_t bestAt = from;
    best = Match();
    for (size_t at = from; at <= to && at + BLOCK <= wav.frames(); at += 8) {
        Match m = compare(music, musicAt, wav, at);
        if (m.correlation > best.correlation) best = m, bestAt = at;
    }
    size_t lo = bestAt >= from + 8 ? bestAt - 8 : from;
    for (size_t at = lo; at <= bestAt + 8 && at + BLOCK <= wav.frames(); ++at) {
        Match m = compare(music, musicAt, wav, at);
        if (m.correlation > best.correlation) best = m, bestAt = at;
    }
    return bestAt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WAV MIN_SECONDS [GAIN]\n", argv[0]);
        return 2;
    }
    const double minSeconds = std::atof(argv[2]);
    const double expectedGain = argc > 3 ? std::atof(argv[3]) : 0.97;
    Stereo music, wav;
    if (!decodeEmbeddedMusic(music)) {
        std::printf("the embedded music does not decode to 44100 Hz stereo\n");
        return 1;
    }
    if (!readWav(argv[1], wav) || wav.frames() < 2 * BLOCK) {
        std::printf("%s: no 44100 Hz stereo 16-bit recording\n", argv[1]);
        return 1;
    }

    // The first audible block of the music that is in the recording, looked
    // for anywhere (the first ones may be cut by an underrun at the start).
    constexpr double FIRST_BLOCK_LIMIT_SECONDS = 1.5;
    size_t musicAt = 0, wavAt = 0;
    Match first;
    for (; musicAt + BLOCK <= music.frames() && musicAt < FIRST_BLOCK_LIMIT_SECONDS * RATE; musicAt += BLOCK) {
        if (!audible(music, musicAt)) continue;
        wavAt = search(music, musicAt, wav, 0, wav.frames(), first);
        if (first.correlation >= 0.98) break;
    }
    if (first.correlation < 0.98) {
        std::printf("the music is not in the recording (best correlation %.3f)\n", first.correlation);
        return 1;
    }
    const double startSeconds = double(wavAt - musicAt) / RATE;  // where music frame 0 would be

    // Follow it block by block to the end of the recording. A block that is
    // not where the previous one puts it is searched for further on (an
    // underrun delays all that follows); a block cut by an underrun is found
    // nowhere and skipped.
    const size_t firstMusicAt = musicAt;
    size_t lastMatchedAt = musicAt, lastMatchedWavAt = wavAt, matched = 1, audibleBlocks = 1, dropouts = 0;
    long delay = 0;
    size_t audibleUpToLastMatch = 1;
    double gainSum = first.gain, worstCorrelation = first.correlation;
    for (;;) {
        musicAt += BLOCK;
        wavAt += BLOCK;
        if (musicAt + BLOCK > music.frames() || wavAt + BLOCK > wav.frames()) break;
        if (!audible(music, musicAt)) continue;
        ++audibleBlocks;
        Match m = compare(music, musicAt, wav, wavAt);
        if (m.correlation < 0.98) {
            // A block cut by an underrun may have been placed by its part
            // after the gap, so the next one is also looked for a block back.
            // The rate conversion on the way to the recording lets the match
            // drift by a sample or two; only a longer shift is an underrun.
            size_t from = wavAt > BLOCK ? wavAt - BLOCK : 0;
            size_t found = search(music, musicAt, wav, from, wavAt + MAX_DELAY, m);
            if (m.correlation < 0.98) continue;
            if (found > wavAt + UNDERRUN_SHIFT) ++dropouts;
            delay += static_cast<long>(found) - static_cast<long>(wavAt);
            wavAt = found;
        }
        ++matched;
        audibleUpToLastMatch = audibleBlocks;
        lastMatchedAt = musicAt;
        lastMatchedWavAt = wavAt;
        gainSum += m.gain;
        if (m.correlation < worstCorrelation) worstCorrelation = m.correlation;
    }
    const double fromSeconds = double(firstMusicAt) / RATE;
    const double toSeconds = double(lastMatchedAt + BLOCK) / RATE;
    const double gain = gainSum / matched;
    const double share = double(matched) / audibleUpToLastMatch;
    const size_t musicEnd = lastMatchedWavAt + BLOCK, end = soundEnd(wav);
    const double tailSeconds = end > musicEnd ? double(end - musicEnd) / RATE : 0.0;
    std::printf("music %.2f s to %.2f s, starting %.3f s into the recording: %zu of %zu blocks matched "
                "(worst correlation %.4f), gain %.4f, %zu dropouts delaying it %.0f ms; %.2f s of sound after it\n",
                fromSeconds, toSeconds, startSeconds, matched, audibleUpToLastMatch, worstCorrelation, gain, dropouts,
                1000.0 * delay / RATE, tailSeconds);
    bool ok = true;
    if (fromSeconds > FIRST_BLOCK_LIMIT_SECONDS) {
        std::printf("the recording lacks the beginning of the music\n");
        ok = false;
    }
    if (toSeconds < minSeconds) {
        std::printf("the music ends before %.2f s\n", minSeconds);
        ok = false;
    }
    if (std::fabs(gain - expectedGain) > 0.01) {
        std::printf("gain %.4f, expected %.4f\n", gain, expectedGain);
        ok = false;
    }
    // The stream stops when the show ends: the music plays up to then.
    if (tailSeconds > 1.0) {
        std::printf("the music stopped %.2f s before the sound did\n", tailSeconds);
        ok = false;
    }
    if (share < 0.3) {
        std::printf("only %.0f %% of the music was found\n", 100 * share);
        ok = false;
    }
    return ok ? 0 : 1;
}
