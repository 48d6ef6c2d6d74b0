// Aspect class and screen/area rectangles chosen from the display size.
#include "core/screen_geometry.h"

float displayAspectRatio(int32_t displayWidth, int32_t displayHeight, float previous) {
    if (displayHeight <= 0) return previous;
    return static_cast<float>(displayWidth) / static_cast<float>(displayHeight);
}

namespace {
// Half-open range on single-precision values: 1.78 itself is not "16:9".
bool inRange(float ratio, float lower, float upper) { return lower <= ratio && ratio < upper; }

ScreenGeometry sized(const char* name, int32_t sw, int32_t sh, int32_t aw, int32_t ah) {
    return ScreenGeometry{name, sw, sh, aw, ah};
}
}  // namespace

ScreenGeometry chooseScreenGeometry(float ratio, int32_t w, int32_t h) {
    // w / 16 truncates toward zero before the multiplication: a 1366-wide
    // display gets an area 765 high, not 768.375 rounded.
    const int32_t wideHeight = (w / 16) * 9;
    if (inRange(ratio, 1.77f, 1.78f)) {
        if (w == 1024) return sized("16:9", 1024, 600, 1024, 576);
        if (w == 1280) return sized("16:9", 1280, 720, 1280, 720);
        return sized("16:9", w, h, w, h);
    }
    if (inRange(ratio, 1.33f, 1.34f)) {
        if (w == 1024) return sized("4:3", 1024, 768, 1024, 576);
        return sized("4:3", 800, 600, 800, 450);
    }
    if (inRange(ratio, 1.49f, 1.51f)) {
        if (w == 720) return sized("3:2", 720, 480, 720, 405);
        return sized("3:2", w, h, w, wideHeight);
    }
    if (inRange(ratio, 1.6f, 1.68f)) {
        if (w == 1280) return sized("16:10", 1280, 768, 1280, 720);
        return sized("16:10", w, h, w, wideHeight);
    }
    if (inRange(ratio, 1.84f, 1.86f)) {
        if (w == 1824) return sized("76:41", 1824, 984, 1750, 984);
        return sized("76:41", 800, 600, 800, 450);
    }
    return sized("Default", w, h, w, wideHeight);
}
