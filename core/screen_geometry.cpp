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
    return ScreenGeometry{name, sw, sh, aw, ah, AreaPlacement::WithOffsets};
}

// 16:9 rows for a width. w / 16 truncates toward zero before the
// multiplication: a 1366-wide display gets an area 765 high, not 768.375
// rounded.
int32_t wideRows(int32_t w) { return (w / 16) * 9; }

// A table entry is kept where its picture is whole and not pushed aside: its
// screen rectangle spans the display's width (a narrower one, placed from
// the window's lower left corner, leaves the picture in that corner), is no
// taller than the display, and holds its area.
bool fitsDisplay(const ScreenGeometry& g, int32_t w, int32_t h) {
    return g.screenWidth == w && g.screenHeight <= h && g.areaWidth <= g.screenWidth &&
           g.areaHeight <= g.screenHeight;
}

// The largest 16:9 area in the display, with the same truncations as the
// table's areas: the full width where (w / 16) * 9 rows fit, else the full
// height and (h / 9) * 16 columns.
ScreenGeometry fittedToDisplay(const char* name, int32_t w, int32_t h) {
    const int32_t wideHeight = wideRows(w);
    if (wideHeight <= h) return ScreenGeometry{name, w, h, w, wideHeight, AreaPlacement::Centred};
    return ScreenGeometry{name, w, h, (h / 9) * 16, h, AreaPlacement::Centred};
}

ScreenGeometry tableGeometry(float ratio, int32_t w, int32_t h) {
    const int32_t wideHeight = wideRows(w);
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
}  // namespace

ScreenGeometry chooseScreenGeometry(float ratio, int32_t w, int32_t h) {
    const ScreenGeometry table = tableGeometry(ratio, w, h);
    // A display without rows or columns has no area to fit into.
    if (w <= 0 || h <= 0 || fitsDisplay(table, w, h)) return table;
    return fittedToDisplay(table.className, w, h);
}

ScreenGeometry takeScreenGeometry(ScreenConfig& c) {
    c.aspectRatio = displayAspectRatio(c.displayWidth, c.displayHeight, c.aspectRatio);
    const ScreenGeometry g = chooseScreenGeometry(c.aspectRatio, c.displayWidth, c.displayHeight);
    c.screenWidth = g.screenWidth;
    c.screenHeight = g.screenHeight;
    c.areaWidth = g.areaWidth;
    c.areaHeight = g.areaHeight;
    return g;
}
