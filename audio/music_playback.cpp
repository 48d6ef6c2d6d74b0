// Copies the decoded music into the output stream, scaled, and ends the show after it.
#include "audio/music_playback.h"

#include <atomic>

#include "audio/music_decoder.h"
#include "audio/stream_watch.h"
#include "base/quit_flag.h"

AudioState audioState{nullptr, 0.0f};

// The flags the callback shares with the main thread must never take a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "musicFinished must be lock-free");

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

}  // namespace

void preparePlayback() {
    audioState.volume = MUSIC_VOLUME;
    musicBuffers.playback.leftPosition = 0;
    musicBuffers.playback.rightPosition = 0;
    musicBuffers.playback.framesRemaining = 0;
}

void beginPlayback() {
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
        stopMusic();
        return PA_COMPLETE;
    }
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
    if (state.framesRemaining <= 0) state.musicFinished = true;
    return PA_CONTINUE;
}

int periodCallback(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, unsigned long statusFlags,
                   void* userData) {
    int16_t* out = static_cast<int16_t*>(output);
    PlaybackState& state = static_cast<MusicBuffers*>(userData)->playback;
    periodsRequested.fetch_add(1, std::memory_order_relaxed);
    if (state.trailingPeriods >= 0) {
        writeSilence(out, frameCount);
        if (state.trailingPeriods > 0) --state.trailingPeriods;
        return state.trailingPeriods == 0 ? PA_COMPLETE : PA_CONTINUE;
    }
    const unsigned long step = AUDIO_BUFFER_FRAMES;
    for (unsigned long done = 0; done < frameCount; done += step) {
        const unsigned long left = frameCount - done;
        const unsigned long frames = left < step ? left : step;
        if (audioCallback(input, out + 2 * done, frames, timeInfo, statusFlags, userData) == PA_COMPLETE) {
            writeSilence(out + 2 * (done + frames), left - frames);
            state.trailingPeriods = TRAILING_SILENCE_PERIODS;
            return PA_CONTINUE;
        }
    }
    return PA_CONTINUE;
}

void stopMusic() {
    musicBuffers.playback.musicFinished = true;
    quitRequested = 1;
}
