// Counts the gaps in a recording of the music played through a resampling sound server.
//
//   music_gaps RECORDING.wav [SECOND.wav] FROM_SECONDS TO_SECONDS [--rig REFERENCE.wav]
//
// The recording (44100 Hz stereo 16-bit, taken from a sink's monitor) should
// hold the music at the playback gain, possibly after two rate conversions, so
// it is compared block by block rather than sample by sample. Between
// FROM_SECONDS and TO_SECONDS of music time it counts:
//   - silent runs: 2 ms or more of near-zero samples while the music plays;
//   - slips: places where the music goes on later or earlier than the block
//     before said (time lost or skipped without silence);
//   - lost blocks: 10 ms blocks of audible music that are nowhere near their place.
// It prints where the music starts in the recording, each gap and the counts.
// Given a second recording of the same sink, made at the same time by another
// recorder, a gap counts only when both show it (within 50 ms of music time):
// a recorder that misses a cycle of a loaded sound server loses sound only in
// its own file. Given a reference, the recording of another sink of the same
// session where a plain player played the music at the same time (its
// recorder started with the others), a gap at the same moment there (within
// 50 ms of recording time) is the session's own and does not count either.
// Exit status 0 when no gap counts, 1 when one does, 2 when the input is
// unusable.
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

namespace {

constexpr int64_t RATE = 44100;
constexpr int64_t BLOCK = RATE / 100;            // 10 ms
constexpr int64_t LOCAL_DRIFT = 4;               // frames a rate conversion may wander per block
constexpr int64_t SILENT_RUN = RATE / 500;       // 2 ms
constexpr int SILENT_LEVEL = 4;                  // what a converter leaves of silence
constexpr int64_t FAR_SEARCH = 2 * RATE;         // the longest slip looked for
constexpr double MATCH = 0.95;
constexpr double SAME_GAP_SECONDS = 0.05;

struct Recording {
    std::vector<int16_t> samples;
    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
    double at(int64_t frame, int ch) const {
        return frame < 0 || frame >= frames() ? 0.0 : samples[static_cast<size_t>(2 * frame + ch)];
    }
};

double music(int64_t frame, int ch) {
    if (frame < 0 || frame >= musicInfo.framesDecoded) return 0.0;
    return (ch == 0 ? musicBuffers.left[frame] : musicBuffers.right[frame]) * double(MUSIC_VOLUME);
}

// Both signals as compared: smoothed twice with a (1 2 1) / 4 kernel, which
// leaves what the rate conversions keep (the top octave is cut, differently
// by each converter) and takes the rest out of the comparison.
struct Smoothed {
    std::vector<float> samples;  // interleaved stereo
    int64_t frames = 0;
    double at(int64_t frame, int ch) const {
        return frame < 0 || frame >= frames ? 0.0 : samples[static_cast<size_t>(2 * frame + ch)];
    }
};

template <typename Source>
Smoothed smooth(int64_t frames, Source source) {
    Smoothed out;
    out.frames = frames;
    out.samples.resize(static_cast<size_t>(2 * frames));
    std::vector<double> once(static_cast<size_t>(frames));
    for (int ch = 0; ch < 2; ++ch) {
        for (int64_t i = 0; i < frames; ++i) {
            once[i] = 0.25 * (source(i - 1, ch) + 2 * source(i, ch) + source(i + 1, ch));
        }
        for (int64_t i = 0; i < frames; ++i) {
            const double before = i > 0 ? once[i - 1] : 0.0, after = i + 1 < frames ? once[i + 1] : 0.0;
            out.samples[static_cast<size_t>(2 * i + ch)] = static_cast<float>(0.25 * (before + 2 * once[i] + after));
        }
    }
    return out;
}

Smoothed smoothMusic;

bool audible(int64_t musicAt) {
    double e = 0;
    for (int64_t i = 0; i < BLOCK; ++i) e += music(musicAt + i, 0) * music(musicAt + i, 0);
    return std::sqrt(e / BLOCK) > 300;  // about -40 dB
}

// Normalised correlation of one block of music with the recording at a lag.
double likeness(const Smoothed& rec, int64_t musicAt, int64_t lag, int64_t length = BLOCK) {
    double mm = 0, rr = 0, mr = 0;
    for (int64_t i = 0; i < length; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const double m = smoothMusic.at(musicAt + i, ch), r = rec.at(musicAt + lag + i, ch);
            mm += m * m; rr += r * r; mr += m * r;
        }
    }
    return mm > 0 && rr > 0 ? mr / std::sqrt(mm * rr) : -1.0;
}

// The lag in [from, to] at which the block fits best.
int64_t bestLag(const Smoothed& rec, int64_t musicAt, int64_t from, int64_t to, int64_t step,
                double& score, int64_t length = BLOCK) {
    int64_t best = from;
    score = -2.0;
    for (int64_t lag = from; lag <= to; lag += step) {
        const double s = likeness(rec, musicAt, lag, length);
        if (s > score) { score = s; best = lag; }
    }
    if (step > 1) {
        const int64_t centre = best;
        for (int64_t lag = centre - step; lag <= centre + step; ++lag) {
            const double s = likeness(rec, musicAt, lag, length);
            if (s > score) { score = s; best = lag; }
        }
    }
    return best;
}

enum GapKind { SILENCE, SLIP, LOST };
const char* const GAP_NAMES[] = {"silent run", "slip", "lost block"};

struct Gap {
    GapKind kind;
    double seconds;           // music time
    double recordingSeconds;  // where it is in the recording
    double ms;                // length (signed for a slip)
};

struct Analysis {
    bool found = false;
    double startMs = 0;  // music frame 0 in the recording
    int64_t audibleBlocks = 0;
    std::vector<Gap> gaps;
};

Analysis analyse(const Recording& raw, int64_t from, int64_t to) {
    Analysis a;
    const Smoothed rec = smooth(raw.frames(), [&](int64_t f, int ch) { return raw.at(f, ch); });
    // Where the music starts: a loud half second of its first seconds, looked
    // for anywhere in the recording's first 6 s (the next one when a gap cuts it).
    int64_t anchor = 0, start = 0;
    double score = -2.0;
    while (anchor < to && !audible(anchor)) anchor += BLOCK;
    for (int tries = 0; tries < 3 && score < MATCH; ++tries, anchor += RATE / 2) {
        start = bestLag(rec, anchor, -anchor, 6 * RATE, 16, score, RATE / 2);
    }
    if (score < MATCH) return a;
    a.found = true;
    a.startMs = 1000.0 * start / RATE;

    // Block by block: near the place the block before gave, else anywhere
    // within FAR_SEARCH (a slip), else lost.
    int64_t lag = start;
    for (int64_t at = from; at + BLOCK <= to; at += BLOCK) {
        if (!audible(at)) continue;
        ++a.audibleBlocks;
        int64_t found = bestLag(rec, at, lag - LOCAL_DRIFT, lag + LOCAL_DRIFT, 1, score);
        if (score >= MATCH) {
            lag = found;
            continue;
        }
        found = bestLag(rec, at, lag - FAR_SEARCH, lag + FAR_SEARCH, 8, score);
        if (score < MATCH) {
            a.gaps.push_back({LOST, double(at) / RATE, double(at + lag) / RATE, 1000.0 * BLOCK / RATE});
            continue;
        }
        a.gaps.push_back({SLIP, double(at) / RATE, double(at + lag) / RATE, 1000.0 * (found - lag) / RATE});
        lag = found;
    }
    // Silent runs over the stretch checked, where the music (placed by its
    // start) is audible.
    int64_t run = 0;
    for (int64_t r = start + from; r < lag + to; ++r) {
        if (std::fabs(raw.at(r, 0)) <= SILENT_LEVEL && std::fabs(raw.at(r, 1)) <= SILENT_LEVEL) {
            ++run;
            continue;
        }
        const int64_t musicAt = r - run - start;
        if (run >= SILENT_RUN && audible(musicAt)) {
            a.gaps.push_back({SILENCE, double(musicAt) / RATE, double(r - run) / RATE, 1000.0 * run / RATE});
        }
        run = 0;
    }
    return a;
}

bool sameMusicTime(const Analysis& other, const Gap& g) {
    for (const Gap& o : other.gaps) {
        if (std::fabs(o.seconds - g.seconds) <= SAME_GAP_SECONDS) return true;
    }
    return false;
}

bool sameMoment(const Analysis& other, const Gap& g) {
    for (const Gap& o : other.gaps) {
        if (std::fabs(o.recordingSeconds - g.recordingSeconds) <= SAME_GAP_SECONDS) return true;
    }
    return false;
}

bool analyseFile(const char* path, int64_t from, int64_t to, Analysis& a) {
    Recording rec;
    std::string error;
    if (!readStereoWav(path, rec.samples, error)) {
        std::fprintf(stderr, "music_gaps: %s\n", error.c_str());
        return false;
    }
    a = analyse(rec, from, to);
    if (!a.found) {
        std::printf("%s: the music is not in the recording\n", path);
        return true;
    }
    std::printf("%s: the music starts %.1f ms into it; %lld audible blocks from %.1f s to %.1f s, %zu gaps\n",
                path, a.startMs, static_cast<long long>(a.audibleBlocks), double(from) / RATE,
                double(to) / RATE, a.gaps.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    const char* reference = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rig") == 0 && i + 1 < argc) {
            reference = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: music_gaps RECORDING.wav [SECOND.wav] FROM_SECONDS TO_SECONDS "
                             "[--rig REFERENCE.wav]\n");
        return 2;
    }
    const size_t files = args.size() - 2;
    if (!decodeMusic(embeddedMusic(), embeddedMusicSize(), RATE)) {
        std::fprintf(stderr, "music_gaps: the embedded music does not decode\n");
        return 2;
    }
    smoothMusic = smooth(musicInfo.framesDecoded, music);
    const int64_t from = static_cast<int64_t>(std::atof(args[files]) * RATE);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(std::atof(args[files + 1]) * RATE),
                                         musicInfo.framesDecoded - BLOCK);
    Analysis analyses[2], rig;
    for (size_t i = 0; i < files; ++i) {
        if (!analyseFile(args[i], from, to, analyses[i])) return 2;
        if (!analyses[i].found) return 1;
    }
    if (reference != nullptr) {
        // The plain player starts a little before the demo's music.
        if (!analyseFile(reference, 0, to + 2 * RATE, rig)) return 2;
        if (!rig.found) return 2;
    }

    int64_t counted[3] = {0, 0, 0};
    double silentMs = 0, slipMs = 0;
    constexpr int MAX_LISTED = 20;
    int listed = 0;
    for (const Gap& g : analyses[0].gaps) {
        const bool both = files == 1 || sameMusicTime(analyses[1], g);
        const bool session = reference != nullptr && sameMoment(rig, g);
        if (both && !session) {
            ++counted[g.kind];
            if (g.kind == SILENCE) silentMs += g.ms;
            if (g.kind == SLIP) slipMs += g.ms;
        }
        if (++listed <= MAX_LISTED) {
            std::printf("  %.2f s (%.2f s into the recording): %s of %.1f ms%s\n", g.seconds,
                        g.recordingSeconds, GAP_NAMES[g.kind], g.ms,
                        !both ? " (in the first recording only)"
                              : session ? " (the plain player's sound has it too)" : "");
        }
    }
    if (listed > MAX_LISTED) std::printf("  ... and %d more\n", listed - MAX_LISTED);
    std::printf("gaps: %lld silent runs (%.1f ms), %lld slips (%.1f ms in all), %lld lost blocks%s%s\n",
                static_cast<long long>(counted[SILENCE]), silentMs, static_cast<long long>(counted[SLIP]),
                slipMs, static_cast<long long>(counted[LOST]), files == 2 ? " in both recordings" : "",
                reference != nullptr ? ", not in the plain player's" : "");
    return counted[SILENCE] + counted[SLIP] + counted[LOST] == 0 ? 0 : 1;
}
