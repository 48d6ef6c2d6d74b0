// Choice of the monitor the X11 window covers among those of the X screen.
#include "display/x11_monitor_choice.h"

namespace {
bool hasArea(const X11Monitor& m) { return m.width > 0 && m.height > 0; }
}  // namespace

X11MonitorChoice chooseX11Monitor(const X11Monitor* monitors, int32_t count, int32_t screenWidth,
                                  int32_t screenHeight) {
    int32_t chosen = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (!hasArea(monitors[i])) continue;
        if (monitors[i].primary) {
            chosen = i;
            break;
        }
        if (chosen < 0) chosen = i;
    }
    if (chosen < 0) return X11MonitorChoice{-1, 0, 0, screenWidth, screenHeight};
    const X11Monitor& m = monitors[chosen];
    return X11MonitorChoice{chosen, m.x, m.y, m.width, m.height};
}
