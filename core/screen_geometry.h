// Aspect class and screen/area rectangles chosen from the display size.
#pragma once
#include <cstdint>

#include "base/screen_config.h"
#include "display/screen_quad.h"

struct ScreenGeometry {
    const char* className;  // printed at start-up: "16:9", "4:3", ...
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t areaWidth;
    int32_t areaHeight;
    AreaPlacement placement;
};

// displayWidth / displayHeight in single precision, or `previous` when the
// height is not positive (so the ratio stays at its initial 0.0).
float displayAspectRatio(int32_t displayWidth, int32_t displayHeight, float previous);

// The first class whose [lower, upper) range holds the ratio decides the
// rectangles; a few well-known widths get fixed sizes within their class.
// Where those rectangles do not fit the display, the screen rectangle is the
// display and the area the largest 16:9 rectangle in it, centred.
ScreenGeometry chooseScreenGeometry(float aspectRatio, int32_t displayWidth, int32_t displayHeight);

// The class and rectangles for the display size in the screen record, written
// into it (aspect ratio, screen and area sizes).
ScreenGeometry takeScreenGeometry(ScreenConfig& config);
