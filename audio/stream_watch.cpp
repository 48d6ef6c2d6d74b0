// Telling a sound stream that has failed from one that plays.
#include "audio/stream_watch.h"

// Judges a stream from repeated looks: the library's own answer comes first, then whether the
// period count has moved since the last look that saw progress. The memory between looks is the
// caller's StreamWatch, and streamFailureText words the verdict.
std::atomic<uint32_t> periodsRequested{0};

StreamHealth judgeStream(StreamWatch& watch, int activeState, bool musicOver, uint32_t periods,
                         int64_t nowMs) {
    // After the music the stream completes by itself and stops calling back.
    if (musicOver) return StreamHealth::Playing;
    if (activeState < 0) return StreamHealth::Broken;
    if (activeState == 0) return StreamHealth::Ended;
    const bool heldUp = watch.lookMs >= 0 && nowMs - watch.lookMs > STREAM_LOOK_GAP_MS;
    watch.lookMs = nowMs;
    // The first look, a moved count and a late look all restart the stall time. With a count that
    // last moved at 2000 ms and regular looks, Stalled comes at 12000 ms.
    if (watch.progressMs < 0 || periods != watch.periods || heldUp) {
        watch.periods = periods;
        watch.progressMs = nowMs;
        return StreamHealth::Playing;
    }
    return nowMs - watch.progressMs >= STREAM_STALL_LIMIT_MS ? StreamHealth::Stalled
                                                             : StreamHealth::Playing;
}

const char* streamFailureText(StreamHealth health) {
    switch (health) {
        case StreamHealth::Stalled:
            return "the sound stopped: the sound device has taken nothing for 10 s (the sound server may be gone); the show goes on silently";
        case StreamHealth::Ended:
            return "the sound stopped: the sound device ended the stream; the show goes on silently";
        case StreamHealth::Broken:
            return "the sound stopped: the sound device reports an error; the show goes on silently";
        case StreamHealth::Playing:
            break;
    }
    return "";
}
