// Telling a sound stream that has failed from one that plays.
#pragma once
#include <atomic>
#include <cstdint>

// Device periods the stream callback has been asked for; the main thread
// compares it between frames.
extern std::atomic<uint32_t> periodsRequested;
static_assert(std::atomic<uint32_t>::is_always_lock_free, "periodsRequested is shared with the callback");

// A stream whose callback has not been asked for a period this long has
// failed: a dead sound server leaves the library's thread looping on the
// broken stream without calling back. The device buffer is 100 ms, but a
// sound server's idle sink may hold a new stream up to 2 s before it plays.
constexpr int64_t STREAM_STALL_LIMIT_MS = 3000;

enum class StreamHealth {
    Playing,  // or not yet started, or the music is over: nothing to do
    Stalled,  // no period asked for within STREAM_STALL_LIMIT_MS
    Ended,    // the library ended the stream before the music's end
    Broken,   // the library reports an error for the stream
};

struct StreamWatch {
    uint32_t periods = 0;    // periodsRequested at the last progress
    int64_t progressMs = -1; // when it last moved (or the first look)
};

// One look at the stream at nowMs. activeState is the library's answer to
// "is the stream active" (1 yes, 0 no, negative an error code), musicOver
// whether the music has been handed over in full.
StreamHealth judgeStream(StreamWatch& watch, int activeState, bool musicOver, uint32_t periods,
                         int64_t nowMs);

// The line that says why the sound stopped, for a health other than Playing.
const char* streamFailureText(StreamHealth health);
