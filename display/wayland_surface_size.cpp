// Buffer size and scale of a full-screen Wayland surface.
#include "display/wayland_surface_size.h"

namespace {
// Turns a configured surface size and the list of outputs into a buffer size, a buffer scale and,
// for fractional scales, a viewport size. A positive preferred scale hands the choice to
// fractionalSize, which works in 120ths; otherwise the outputs' integer scales decide. Scales
// below 1 count as 1, so dividing a mode by its scale cannot divide by zero.
int32_t validScale(int32_t scale) { return scale >= 1 ? scale : 1; }

// The output's mode with its transform applied.
void turnedModeOf(const WaylandOutput& o, int32_t& width, int32_t& height) {
    width = o.quarterTurned ? o.modeHeight : o.modeWidth;
    height = o.quarterTurned ? o.modeWidth : o.modeHeight;
}

// The output's size in surface coordinates, its transform applied.
void surfaceSizeOf(const WaylandOutput& o, int32_t& width, int32_t& height) {
    const int32_t scale = validScale(o.scale);
    turnedModeOf(o, width, height);
    width /= scale;
    height /= scale;
}

// size x num / den, rounded half up (all positive).
int32_t scaled(int32_t size, int32_t num, int32_t den) {
    // The product is taken in 64 bits because a size times 120ths can pass the 32-bit range.
    // Adding den / 2 first rounds: 1707 at 180/120 is 2560.5 and gives 2561.
    return static_cast<int32_t>((static_cast<int64_t>(size) * num + den / 2) / den);
}

int32_t distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

WaylandSurfaceSize fractionalSize(int32_t configuredWidth, int32_t configuredHeight,
                                  int32_t scale120, const WaylandOutput* outputs, int32_t count) {
    if (configuredWidth <= 0 || configuredHeight <= 0) {
        if (count < 1) return WaylandSurfaceSize{0, 0, 1, 0, 0};
        int32_t width = 0, height = 0;
        turnedModeOf(outputs[0], width, height);
        // The inverse scaling: a mode width of 2560 at 180/120 is shown 1707 wide.
        return WaylandSurfaceSize{width, height, 1,
                                  scaled(width, FRACTIONAL_SCALE_DENOMINATOR, scale120),
                                  scaled(height, FRACTIONAL_SCALE_DENOMINATOR, scale120)};
    }
    int32_t width = scaled(configuredWidth, scale120, FRACTIONAL_SCALE_DENOMINATOR);
    int32_t height = scaled(configuredHeight, scale120, FRACTIONAL_SCALE_DENOMINATOR);
    for (int32_t i = 0; i < count; ++i) {
        int32_t modeWidth = 0, modeHeight = 0;
        turnedModeOf(outputs[i], modeWidth, modeHeight);
        // Both sides must be within a pixel, and the first such output wins. The 2561 computed
        // from 1707 at 180/120 thus becomes a 2560 mode's exact width.
        if (distance(modeWidth, width) <= 1 && distance(modeHeight, height) <= 1) {
            width = modeWidth;
            height = modeHeight;
            break;
        }
    }
    return WaylandSurfaceSize{width, height, 1, configuredWidth, configuredHeight};
}
}  // namespace

WaylandSurfaceSize chooseWaylandSurfaceSize(int32_t configuredWidth, int32_t configuredHeight,
                                            int32_t preferredScale120,
                                            const WaylandOutput* outputs, int32_t count) {
    if (preferredScale120 > 0) {
        return fractionalSize(configuredWidth, configuredHeight, preferredScale120, outputs, count);
    }
    if (configuredWidth <= 0 || configuredHeight <= 0) {
        if (count < 1) return WaylandSurfaceSize{0, 0, 1, 0, 0};
        const int32_t scale = validScale(outputs[0].scale);
        int32_t width = 0, height = 0;
        surfaceSizeOf(outputs[0], width, height);
        // Multiplying the truncated size back keeps the buffer a multiple of its scale: a mode
        // width of 1367 at scale 2 gives 683, then 1366.
        return WaylandSurfaceSize{width * scale, height * scale, scale, 0, 0};
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t width = 0, height = 0;
        surfaceSizeOf(outputs[i], width, height);
        // The match is exact here: a 3840 x 2160 mode at scale 2 fits a configured 1920 x 1080.
        if (width == configuredWidth && height == configuredHeight) {
            const int32_t scale = validScale(outputs[i].scale);
            return WaylandSurfaceSize{configuredWidth * scale, configuredHeight * scale, scale, 0,
                                      0};
        }
    }
    return WaylandSurfaceSize{configuredWidth, configuredHeight, 1, 0, 0};
}
