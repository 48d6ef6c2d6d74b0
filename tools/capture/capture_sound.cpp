// The sound of the show, taken from the audio callback as the device would.
#include "tools/capture/capture_sound.h"

#include <algorithm>
#include <cstring>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "tools/capture/capture_output.h"

SoundPlan planVideoSound(int32_t offsetMs, int64_t videoMs, int32_t sampleRate) {
    const int64_t offsetFrames = static_cast<int64_t>(offsetMs) * sampleRate / 1000;  // toward zero
    SoundPlan plan;
    plan.silenceFrames = std::max<int64_t>(offsetFrames, 0);
    plan.skipFrames = std::max<int64_t>(-offsetFrames, 0);
    plan.totalFrames = videoMs * sampleRate / 1000;
    return plan;
}

bool writeShowSound(const OutputTarget& output, std::string& error) {
    // Counted first, so that the header is written once, before the samples.
    const PlaybackMark start = markPlayback();
    int16_t buffer[2 * 256];
    int64_t frames = 0;
    SoundFeed count = startSoundFeed({0, 0, -1});
    while (const int32_t n = nextSound(count, buffer, 256)) frames += n;
    rewindPlayback(start);

    WavWriter wav;
    if (!openWav(wav, output, MUSIC_SAMPLE_RATE, frames, error)) return false;
    SoundFeed feed = startSoundFeed({0, 0, -1});
    while (const int32_t n = nextSound(feed, buffer, 256)) {
        if (!appendWav(wav, buffer, n, error)) return false;
    }
    return finishWav(wav, error);
}
