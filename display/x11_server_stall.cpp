// Whether an X server has stopped reading what the client sends it.
#include "display/x11_server_stall.h"

X11StallWatch startStallWatch(int64_t nowMs) { return X11StallWatch{nowMs, 0}; }

bool noteQueuedBytes(X11StallWatch& watch, int64_t nowMs, int64_t queued) {
    if (queued <= 0 || queued != watch.queued) {
        watch.sinceMs = nowMs;
        watch.queued = queued > 0 ? queued : 0;
        return false;
    }
    return nowMs - watch.sinceMs >= X11_STALL_LIMIT_MS;
}
