// When a stop request during start-up is taken out of the main thread's hands.
#pragma once
#include <cstdint>

// The main thread looks at the stop request between its start-up steps and
// inside the waits it can end; a step stuck in a library call that cannot be
// interrupted (a sound server or a display server that accepted the
// connection and never answers) gets this long after the request before the
// program ends without it.
constexpr int64_t STARTUP_STOP_GRACE_MS = 500;

struct StartupStopWatch {
    int64_t requestSeenMs = -1;  // when the request was first seen, -1 before
};

// One look at the stop request at nowMs: true once the request is
// STARTUP_STOP_GRACE_MS old.
bool startupStopIsOverdue(StartupStopWatch& watch, bool stopRequested, int64_t nowMs);
