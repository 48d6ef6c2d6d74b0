// Choice of the monitor the X11 window covers among those of the X screen.
#pragma once
#include <cstdint>

// One monitor as the server lists it: its rectangle on the X screen, in
// pixels, and whether it is the primary one.
struct X11Monitor {
    int32_t x, y, width, height;
    bool primary;
};

struct X11MonitorChoice {
    int32_t index;  // into the list given; -1: no usable monitor, the whole screen
    int32_t x, y, width, height;
};

// The primary monitor, else the first; monitors without area are passed
// over. With none left, the whole screenWidth x screenHeight screen.
X11MonitorChoice chooseX11Monitor(const X11Monitor* monitors, int32_t count, int32_t screenWidth,
                                  int32_t screenHeight);
