// Buffer size and scale of a full-screen Wayland surface.
#include "display/wayland_surface_size.h"

namespace {
int32_t validScale(int32_t scale) { return scale >= 1 ? scale : 1; }

// The output's size in surface coordinates, its transform applied.
void surfaceSizeOf(const WaylandOutput& o, int32_t& width, int32_t& height) {
    const int32_t scale = validScale(o.scale);
    width = (o.quarterTurned ? o.modeHeight : o.modeWidth) / scale;
    height = (o.quarterTurned ? o.modeWidth : o.modeHeight) / scale;
}
}  // namespace

WaylandSurfaceSize chooseWaylandSurfaceSize(int32_t configuredWidth, int32_t configuredHeight,
                                            const WaylandOutput* outputs, int32_t count) {
    if (configuredWidth <= 0 || configuredHeight <= 0) {
        if (count < 1) return WaylandSurfaceSize{0, 0, 1};
        const int32_t scale = validScale(outputs[0].scale);
        int32_t width = 0, height = 0;
        surfaceSizeOf(outputs[0], width, height);
        return WaylandSurfaceSize{width * scale, height * scale, scale};
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t width = 0, height = 0;
        surfaceSizeOf(outputs[i], width, height);
        if (width == configuredWidth && height == configuredHeight) {
            const int32_t scale = validScale(outputs[i].scale);
            return WaylandSurfaceSize{configuredWidth * scale, configuredHeight * scale, scale};
        }
    }
    return WaylandSurfaceSize{configuredWidth, configuredHeight, 1};
}
