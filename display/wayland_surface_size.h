// Buffer size and scale of a full-screen Wayland surface.
#pragma once
#include <cstdint>

// What a wl_output announces: its current mode in pixels, its integer
// scale, and whether its transform turns it by 90 or 270 degrees.
struct WaylandOutput {
    int32_t modeWidth, modeHeight;
    int32_t scale;
    bool quarterTurned;
};

struct WaylandSurfaceSize {
    int32_t bufferWidth, bufferHeight;  // pixels; 0 when no size can be given
    int32_t scale;                      // wl_surface buffer scale
};

// The configured size is in surface coordinates (mode / scale for a full
// screen). The buffer takes the scale of the first output whose surface
// size that is, so that the picture is drawn at the output's resolution;
// with no such output, scale 1. A configured size of 0 x 0 leaves the size
// to the client: the first output's mode at its scale.
WaylandSurfaceSize chooseWaylandSurfaceSize(int32_t configuredWidth, int32_t configuredHeight,
                                            const WaylandOutput* outputs, int32_t count);
