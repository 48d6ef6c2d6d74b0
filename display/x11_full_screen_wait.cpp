// The wait for the size a window manager gives a full-screen X11 window.
#include "display/x11_full_screen_wait.h"

namespace {
// Tracks how long to wait for a window's final place and then reports it as a monitor choice.
// startFullScreenWait sets the deadline, the two note functions record events, and
// fullScreenWaitLeftMs turns those times into the time left.
bool hasArea(const X11WindowRect& r) { return r.width > 0 && r.height > 0; }

void note(X11FullScreenWait& wait, int64_t nowMs, X11WindowRect rect) {
    if (hasArea(rect)) wait.rect = rect;
    // Even an event whose rect has no area restarts the quiet spell.
    wait.quietFromMs = nowMs;
}
}  // namespace

X11FullScreenWait startFullScreenWait(int64_t nowMs, X11WindowRect asked) {
    return X11FullScreenWait{nowMs + FULL_SCREEN_WAIT_MS, nowMs, false, asked};
}

void noteWindowMapped(X11FullScreenWait& wait, int64_t nowMs, X11WindowRect rect) {
    wait.mapped = true;
    note(wait, nowMs, rect);
}

void noteWindowConfigured(X11FullScreenWait& wait, int64_t nowMs, X11WindowRect rect) {
    note(wait, nowMs, rect);
}

int64_t fullScreenWaitLeftMs(const X11FullScreenWait& wait, int64_t nowMs) {
    int64_t end = wait.deadlineMs;
    // The quiet spell can only shorten the wait: started at 0, a window mapped at 500 ends it at
    // 800, one mapped at 1800 at 2000.
    if (wait.mapped && wait.quietFromMs + FULL_SCREEN_QUIET_MS < end) {
        end = wait.quietFromMs + FULL_SCREEN_QUIET_MS;
    }
    return end > nowMs ? end - nowMs : 0;
}

X11MonitorChoice fullScreenMonitor(const X11FullScreenWait& wait, const X11MonitorChoice& asked,
                                   const X11Monitor* monitors, int32_t count) {
    // Configures noted before mapping do not count here.
    if (!wait.mapped) return asked;
    const X11WindowRect& r = wait.rect;
    int32_t index = -1;
    for (int32_t i = 0; i < count && index < 0; ++i) {
        const X11Monitor& m = monitors[i];
        if (m.x == r.x && m.y == r.y && m.width == r.width && m.height == r.height) index = i;
    }
    return X11MonitorChoice{index, r.x, r.y, r.width, r.height};
}
