// When a stop request during start-up is taken out of the main thread's hands.
#include "core/startup_stop.h"

bool startupStopIsOverdue(StartupStopWatch& watch, bool stopRequested, int64_t nowMs) {
    if (!stopRequested) return false;
    if (watch.requestSeenMs < 0) watch.requestSeenMs = nowMs;
    return nowMs - watch.requestSeenMs >= STARTUP_STOP_GRACE_MS;
}
