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
    int32_t bufferWidth, bufferHeight;      // pixels; 0 when no size can be given
    int32_t scale;                          // wl_surface buffer scale
    int32_t viewportWidth, viewportHeight;  // surface size the buffer is shown at
                                            // through a viewport; 0 x 0 for none
};

// The scale of wp_fractional_scale_v1 is given in 120ths.
constexpr int32_t FRACTIONAL_SCALE_DENOMINATOR = 120;

// The configured size is in surface coordinates (mode / scale for a full
// screen). With a preferred fractional scale (in 120ths; 0 where the
// compositor offers none), the buffer is the configured size at that scale,
// rounded, shown at the configured size through a viewport, at buffer
// scale 1; where an output's mode is within a pixel of it (the compositor
// rounded the surface size), that mode exactly. Without one, the buffer
// takes the integer scale of the first output whose surface size that is,
// so that the picture is drawn at the output's resolution; with no such
// output, scale 1. A configured size of 0 x 0 leaves the size to the
// client: the first output's mode, at its integer scale or, with a
// fractional one, through a viewport of that mode over the scale.
WaylandSurfaceSize chooseWaylandSurfaceSize(int32_t configuredWidth, int32_t configuredHeight,
                                            int32_t preferredScale120,
                                            const WaylandOutput* outputs, int32_t count);
