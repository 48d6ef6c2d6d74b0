// Viewport, quad and projection numbers of the presented picture.
#include "display/screen_quad.h"

#include <cmath>

#include "base/frame_buffers.h"

static_assert(PICTURE_TEXTURE_S * 512 == FRAME_WIDTH && PICTURE_TEXTURE_T * 512 == VISIBLE_ROWS,
              "the quad shows exactly the frame's shown pixels");

ViewportRect screenViewport(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                            int32_t areaHeight, AreaPlacement placement) {
    // Integer division truncates toward zero, also for an area wider than
    // the screen.
    const int32_t offsetX = (screenWidth - areaWidth) / 2;
    const int32_t offsetY = (screenHeight - areaHeight) / 2;
    if (placement == AreaPlacement::Centred) {
        return ViewportRect{offsetX, offsetY, areaWidth, areaHeight};
    }
    return ViewportRect{offsetX, offsetY, areaWidth + offsetX, areaHeight + offsetY};
}

ScreenQuad screenQuad(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                      int32_t areaHeight, AreaPlacement placement) {
    // One pixel outside the offsets, so that with zero offsets the quad runs
    // from (-1, -1) and no edge row or column of the viewport stays unfilled.
    // A centred area has its own viewport, so its offsets are zero here.
    const bool centred = placement == AreaPlacement::Centred;
    const int32_t left = (centred ? 0 : (screenWidth - areaWidth) / 2) - 1;
    const int32_t top = (centred ? 0 : (screenHeight - areaHeight) / 2) - 1;
    const int16_t w = static_cast<int16_t>(areaWidth);
    const int16_t h = static_cast<int16_t>(areaHeight);
    const int16_t l = static_cast<int16_t>(left);
    const int16_t t = static_cast<int16_t>(top);
    const float s = PICTURE_TEXTURE_S;
    const float tt = PICTURE_TEXTURE_T;
    return ScreenQuad{{w, h, w, t, l, t, l, h}, {s, tt, s, 0.0f, 0.0f, 0.0f, 0.0f, tt}};
}

FrustumBounds perspectiveBounds(float fovyDegrees, float aspect, float zNear) {
    // The half angle is computed in double and rounded to float before its
    // sine and cosine are taken (again in double).
    const float half = static_cast<float>(fovyDegrees * M_PI / 180.0 * 0.5);
    const double s = std::sin(static_cast<double>(half));
    const double c = std::cos(static_cast<double>(half));
    const float top = static_cast<float>(zNear / (c / s));
    const float right = top * aspect;
    return FrustumBounds{-right, right, -top, top};
}
