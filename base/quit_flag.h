// The flag that ends the show, shared by every thread.
#pragma once
#include <atomic>
#include <cstdint>

// Set by the frame loop (end of show, escape), the signal handlers and the
// audio thread when the music has played out; never cleared during a run.
extern std::atomic<int32_t> quitRequested;
static_assert(std::atomic<int32_t>::is_always_lock_free, "quitRequested is set from signal handlers");
