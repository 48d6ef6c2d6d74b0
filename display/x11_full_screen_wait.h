// The wait for the size a window manager gives a full-screen X11 window.
#pragma once
#include <cstdint>

#include "display/x11_monitor_choice.h"

// Managers place a mapped full-screen window in one or more configures,
// some only once it has shown a first picture, none when the place asked
// for is already right. The size counts as given once the window is mapped
// and no configure has come for a quiet spell; the whole wait is bounded.
constexpr int64_t FULL_SCREEN_QUIET_MS = 300;
constexpr int64_t FULL_SCREEN_WAIT_MS = 2000;

struct X11WindowRect {
    int32_t x, y, width, height;  // on the X screen, pixels
};

struct X11FullScreenWait {
    int64_t deadlineMs;  // times on one monotonic clock, ms
    int64_t quietFromMs;
    bool mapped;
    X11WindowRect rect;  // the window's last place and size with area
};

X11FullScreenWait startFullScreenWait(int64_t nowMs, X11WindowRect asked);
// The window mapped (at rect) or configured to rect; a rect without area
// leaves the last one.
void noteWindowMapped(X11FullScreenWait& wait, int64_t nowMs, X11WindowRect rect);
void noteWindowConfigured(X11FullScreenWait& wait, int64_t nowMs, X11WindowRect rect);
// How long to wait for events still; 0 once the size counts as given or the
// wait is over.
int64_t fullScreenWaitLeftMs(const X11FullScreenWait& wait, int64_t nowMs);
// The monitor the show is laid out for: a mapped window's place and size,
// with the index of the listed monitor it covers exactly (-1 for none);
// the monitor asked for when the window was never mapped in time.
X11MonitorChoice fullScreenMonitor(const X11FullScreenWait& wait, const X11MonitorChoice& asked,
                                   const X11Monitor* monitors, int32_t count);
