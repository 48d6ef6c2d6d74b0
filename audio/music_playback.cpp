// Copies the decoded music into the output stream, scaled, and ends the show after it.
#include "audio/music_playback.h"

#include <atomic>
#include <cstdint>

#include "audio/music_decoder.h"
#include "audio/stream_watch.h"
#include "base/quit_flag.h"

// Turns the decoded channel buffers into interleaved 16-bit stereo and decides, one device period
// at a time, whether silence, music or a jump forward comes next. playPeriod does the timing and
// hands the music part to audioCallback in small steps; that scales the samples, counts the
// remaining frames down and reports the end. Both work on the PlaybackState inside the
// MusicBuffers. preparePlayback has to come before the decode, because it zeroes the frame count
// the decode sets; beginPlayback and prepareMusicSync have to come before the stream starts.
AudioState audioState{nullptr, 0.0f};
MusicSync musicSync{0, 0, false, 0, {0}, {0}, {0}};

// The flags the callback shares with the main thread must never take a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "musicFinished must be lock-free");
static_assert(std::atomic<int32_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free,
              "the music's lead must be lock-free");

namespace {

void convertFrames(MusicBuffers& music, int16_t* out, int32_t frames, float volume) {
    PlaybackState& state = music.playback;
    for (int32_t i = 0; i < frames; ++i) {
        out[2 * i] = scaleSample(music.left[state.leftPosition], volume);
        out[2 * i + 1] = scaleSample(music.right[state.rightPosition], volume);
        ++state.leftPosition;
        ++state.rightPosition;
    }
}

void writeSilence(int16_t* out, unsigned long frames) {
    for (unsigned long i = 0; i < 2 * frames; ++i) out[i] = 0;
}

// Whole frames in a span of microseconds, rounded to the nearest; the
// duration of a frame count, truncated.
int64_t framesIn(int64_t us, int32_t rate) {
    // Integer division truncates toward zero, so the half is added to the magnitude and the sign
    // put back: 1000 us at 44100 Hz gives 44 frames, -1000 us gives -44.
    const int64_t scaled = us * rate;
    return scaled >= 0 ? (scaled + 500000) / 1000000 : -((-scaled + 500000) / 1000000);
}
int64_t durationUs(int64_t frames, int32_t rate) { return frames * 1000000 / rate; }

// Moves both channels on by up to frames, never past the music's end.
void skipMusic(PlaybackState& state, int64_t frames) {
    // The cast cannot lose bits: it is reached only when frames is below framesRemaining, itself
    // an int32_t.
    const int32_t n = frames < state.framesRemaining ? static_cast<int32_t>(frames) : state.framesRemaining;
    state.leftPosition += n;
    state.rightPosition += n;
    state.framesRemaining -= n;
}

int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void preparePlayback() {
    audioState.volume = MUSIC_VOLUME;
    musicBuffers.playback.leftPosition = 0;
    musicBuffers.playback.rightPosition = 0;
    musicBuffers.playback.framesRemaining = 0;
}

void prepareMusicSync(int64_t musicStartUs, int32_t sampleRate) {
    musicSync.musicStartUs = musicStartUs;
    musicSync.sampleRate = sampleRate;
    musicSync.musicStarted = false;
    musicSync.periodsBehind = 0;
    musicSync.correctionUs = 0;
    musicSync.leadUs = 0;
    musicSync.leads = 0;
}

void beginPlayback() {
    // Both fields must be reset before the first period: a set musicFinished completes the stream
    // at once, and any trailingPeriods of 0 or more plays only silence.
    musicBuffers.playback.musicFinished = false;
    musicBuffers.playback.trailingPeriods = -1;
}

int audioCallback(const void*, void* output, unsigned long frameCount,
                  const PaStreamCallbackTimeInfo*, unsigned long, void* userData) {
    MusicBuffers& music = *static_cast<MusicBuffers*>(userData);
    PlaybackState& state = music.playback;
    int16_t* out = static_cast<int16_t*>(output);
    const float volume = audioState.volume;

    if (state.framesRemaining <= 0 || state.musicFinished) {
        // The library may still play this buffer before it stops: make it silence.
        writeSilence(out, frameCount);
        state.musicFinished = true;
        return PA_COMPLETE;
    }
    // Positive here, as the check above returned otherwise, so the cast cannot wrap. With 10
    // frames left of 32, 10 are converted and silence starts at value 20 of out.
    const unsigned long remaining = static_cast<unsigned long>(state.framesRemaining);
    if (remaining < frameCount) {
        convertFrames(music, out, state.framesRemaining, volume);
        writeSilence(out + 2 * remaining, frameCount - remaining);
        state.framesRemaining = 0;
        state.musicFinished = true;
        return PA_COMPLETE;
    }
    convertFrames(music, out, static_cast<int32_t>(frameCount), volume);
    state.framesRemaining -= static_cast<int32_t>(frameCount);
    // When the music ends exactly on a buffer's edge, this buffer is all music and still
    // continues; the next call returns PA_COMPLETE with silence.
    if (state.framesRemaining <= 0) state.musicFinished = true;
    return PA_CONTINUE;
}

int playPeriod(MusicBuffers& music, MusicSync& sync, int16_t* out, unsigned long frameCount, int64_t heardAtUs) {
    PlaybackState& state = music.playback;
    periodsRequested.fetch_add(1, std::memory_order_relaxed);
    if (state.trailingPeriods >= 0) {
        writeSilence(out, frameCount);
        // Counts 8 down to 0, so the eighth silent period is the one that completes; a further
        // call would stay at 0 and complete again.
        if (state.trailingPeriods > 0) --state.trailingPeriods;
        return state.trailingPeriods == 0 ? PA_COMPLETE : PA_CONTINUE;
    }
    const int32_t rate = sync.sampleRate;
    // Read once, since the main thread may change it meanwhile and the report below must add back
    // the same value that was applied here.
    const int64_t correctionUs = sync.correctionUs.load();
    const int64_t heardShowUs = heardAtUs + correctionUs;
    unsigned long done = 0;
    if (!sync.musicStarted && !state.musicFinished) {
        // Silence up to the frame heard when the music is due.
        const int64_t silent = framesIn(sync.musicStartUs - heardShowUs, rate);
        if (silent >= static_cast<int64_t>(frameCount)) {
            writeSilence(out, frameCount);
            return PA_CONTINUE;
        }
        if (silent > 0) {
            writeSilence(out, static_cast<unsigned long>(silent));
            done = static_cast<unsigned long>(silent);
        }
        sync.musicStarted = true;
    }
    if (!state.musicFinished) {
        // Where the next music frame belongs on the show clock, against the
        // show time it is heard at.
        const int64_t heardUs = heardShowUs + durationUs(done, rate);
        // Frame 44100 of music due from 100000 us belongs at 1100000 us; heard at 1200000 us, its
        // lead is -100000 us. A second such period in a row skips 4410 frames, and the lead is
        // then taken again from the new position.
        int64_t leadUs = sync.musicStartUs + durationUs(state.leftPosition, rate) - heardUs;
        sync.periodsBehind = leadUs < -MUSIC_RESYNC_US ? sync.periodsBehind + 1 : 0;
        if (sync.periodsBehind >= MUSIC_RESYNC_PERIODS) {
            skipMusic(state, framesIn(-leadUs, rate));
            leadUs = sync.musicStartUs + durationUs(state.leftPosition, rate) - heardUs;
            sync.periodsBehind = 0;
        }
        // Adding the correction back gives the lead against the uncorrected clock: -3000 us
        // measured under a correction of 2000 us is reported as -1000 us.
        sync.leadUs.store(clampToInt32(leadUs + correctionUs));
        // Stored after leadUs, so a reader that sees the new count also sees a lead at least that
        // recent. Only the callback writes it, so a separate load and store lose no count.
        sync.leads.store(sync.leads.load() + 1);
    }
    const unsigned long step = AUDIO_BUFFER_FRAMES;
    while (done < frameCount) {
        const unsigned long left = frameCount - done;
        const unsigned long frames = left < step ? left : step;
        if (audioCallback(nullptr, out + 2 * done, frames, nullptr, 0, &music) == PA_COMPLETE) {
            // audioCallback has already filled its own step, silence included, so only what
            // follows that step is cleared.
            writeSilence(out + 2 * (done + frames), left - frames);
            state.trailingPeriods = TRAILING_SILENCE_PERIODS;
            return PA_CONTINUE;
        }
        done += frames;
    }
    return PA_CONTINUE;
}

void stopMusic() {
    musicBuffers.playback.musicFinished = true;
    quitRequested = 1;
}
