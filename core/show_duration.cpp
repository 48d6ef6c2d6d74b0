// Length of the show from the decoded music.
#include "core/show_duration.h"

#include "audio/stream_timing.h"

int32_t showDurationMs(int32_t framesDecoded, double sampleRate) {
    // Going through uint32_t first keeps a count with its top bit set from turning negative.
    const double frames = static_cast<double>(static_cast<uint32_t>(framesDecoded));
    // 441000 frames at 44100 Hz give (10 + 1) * 1000 = 11000 ms.
    return static_cast<int32_t>((frames / sampleRate + 1.0) * 1000.0);
}

int32_t musicEndMs(int32_t framesDecoded, double sampleRate) {
    const double frames = static_cast<double>(static_cast<uint32_t>(framesDecoded));
    return LIVE_SOUND_DELAY_MS + static_cast<int32_t>(frames / sampleRate * 1000.0);
}
