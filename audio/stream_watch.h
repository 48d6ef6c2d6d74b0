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
// broken stream without calling back. A sink suspended for a few seconds
// (a device switched, a Bluetooth link renewed) holds the stream as long
// and then plays on, so the limit is well above that; the library's own
// printing in that loop is slowed elsewhere, so waiting costs nothing.
constexpr int64_t STREAM_STALL_LIMIT_MS = 10000;
// Two looks further apart than this mean the watching thread itself was
// held up (the process stopped, the machine suspended): the stall is then
// counted again from the later look.
constexpr int64_t STREAM_LOOK_GAP_MS = 1000;

enum class StreamHealth {
    Playing,  // or not yet started, or the music is over: nothing to do
    Stalled,  // no period asked for within STREAM_STALL_LIMIT_MS of watching
    Ended,    // the library ended the stream before the music's end
    Broken,   // the library reports an error for the stream
};

struct StreamWatch {
    uint32_t periods = 0;    // periodsRequested at the last progress
    int64_t progressMs = -1; // when it last moved (or the first look)
    int64_t lookMs = -1;     // the last look
};

// One look at the stream at nowMs. activeState is the library's answer to
// "is the stream active" (1 yes, 0 no, negative an error code), musicOver
// whether the music has been handed over in full.
StreamHealth judgeStream(StreamWatch& watch, int activeState, bool musicOver, uint32_t periods,
                         int64_t nowMs);

// The line that says why the sound stopped, for a health other than Playing.
const char* streamFailureText(StreamHealth health);
