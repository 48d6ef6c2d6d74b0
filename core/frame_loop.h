// The frame loop: draws a frame every 20 ms or more, sleeping in between,
// ends on quitRequested.
#pragma once
#include <cstdint>

// Least time between two drawn frames.
constexpr int32_t FRAME_INTERVAL_MS = 20;

// Longest sleep between two looks at the quit flag and the key queue, so
// that escape and the end of the music are noticed within about 1 ms.
constexpr int64_t FRAME_LOOP_WAKE_MS = 1;

struct FrameLoopHooks {
    int64_t (*clock)();                             // the show clock in milliseconds, never going back
    bool (*escape)();                               // takes one key queue entry
    void (*frame)(int32_t elapsedMs, int32_t deltaMs);  // draw and present one frame
    void (*sleepUntil)(int64_t clockMs);            // returns once clock() has reached it
    bool (*musicOver)(int64_t elapsedMs);           // the music has played out; null: no music
};

// Runs until quitRequested is set: by the hooks, by another thread, or here
// when the show time reaches durationMs, musicOver() or escape() answers true.
void runFrameLoop(int64_t startMs, int32_t durationMs, const FrameLoopHooks& hooks);
