// The frame loop: polls the clock, draws a frame every 20 ms or more, ends
// on quitRequested.
#pragma once
#include <cstdint>

// Least time between two drawn frames.
constexpr int32_t FRAME_INTERVAL_MS = 20;

struct FrameLoopHooks {
    int64_t (*clock)();                             // milliseconds, monotonic
    bool (*escape)();                               // takes one key queue entry
    void (*frame)(int32_t elapsedMs, int32_t deltaMs);  // draw and present one frame
};

// Runs until quitRequested is set: by the hooks, by another thread, or here
// when the show time reaches durationMs or escape() answers true.
void runFrameLoop(int64_t startMs, int32_t durationMs, const FrameLoopHooks& hooks);
