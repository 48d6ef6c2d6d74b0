// Stops a music stream that has failed, once, and says so.
#include "audio/platform/stream_failure.h"

#include <portaudio.h>

#include <thread>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "audio/stream_watch.h"
#include "base/console.h"

namespace {
StreamWatch watch;

// Abort drops what the device holds (nothing worth keeping now); the
// thread is left to end with the process if the library never returns.
void stopBrokenStream(PaStream* stream) {
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
}
}  // namespace

void watchMusicStream(int64_t nowMs) {
    PaStream* stream = static_cast<PaStream*>(audioState.stream);
    if (stream == nullptr) return;
    const StreamHealth health =
        judgeStream(watch, Pa_IsStreamActive(stream), musicBuffers.playback.musicFinished.load(),
                    periodsRequested.load(), nowMs);
    if (health == StreamHealth::Playing) return;
    printErrorLine(streamFailureText(health));
    audioState.stream = nullptr;
    std::thread(stopBrokenStream, stream).detach();
}
