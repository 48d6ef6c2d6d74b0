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
    return ScreenQuad{{w, h, w, t, l, t, l, h}, {s, tt, s, 0.0f, 0.0f, 0.0f, 0.0f, tt}, areaWidth,
                      areaHeight};
}

ScreenRotation rotationFromDegrees(int32_t degrees) {
    if (degrees % 90 != 0) return ScreenRotation::Upright;
    switch (((degrees / 90) % 4 + 4) % 4) {
        case 1: return ScreenRotation::Quarter;
        case 2: return ScreenRotation::Half;
        case 3: return ScreenRotation::ThreeQuarters;
        default: return ScreenRotation::Upright;
    }
}

int32_t rotationDegrees(ScreenRotation rotation) { return 90 * static_cast<int32_t>(rotation); }

namespace {
bool sideways(ScreenRotation r) {
    return r == ScreenRotation::Quarter || r == ScreenRotation::ThreeQuarters;
}
}  // namespace

void turnedSize(ScreenRotation rotation, int32_t& width, int32_t& height) {
    if (!sideways(rotation)) return;
    const int32_t w = width;
    width = height;
    height = w;
}

// In GL's window space (y up), a quarter turn counter-clockwise takes the
// upright point (x, y) to (H - y, x), a half turn to (W - x, H - y), three
// quarters to (y, W - x), for an upright space of W x H.
ViewportRect turnViewport(const ViewportRect& v, int32_t uprightWidth, int32_t uprightHeight,
                          ScreenRotation rotation) {
    switch (rotation) {
        case ScreenRotation::Quarter:
            return ViewportRect{uprightHeight - v.y - v.height, v.x, v.height, v.width};
        case ScreenRotation::Half:
            return ViewportRect{uprightWidth - v.x - v.width, uprightHeight - v.y - v.height, v.width,
                                v.height};
        case ScreenRotation::ThreeQuarters:
            return ViewportRect{v.y, uprightWidth - v.x - v.width, v.height, v.width};
        case ScreenRotation::Upright: break;
    }
    return v;
}

// The same turns in the orthographic space (y down) of W x H: (x, y) goes to
// (y, W - x), (W - x, H - y) and (H - y, x) in turned spaces of H x W,
// W x H and H x W.
ScreenQuad turnQuad(const ScreenQuad& upright, ScreenRotation rotation) {
    ScreenQuad q = upright;
    const int32_t w = upright.orthoWidth;
    const int32_t h = upright.orthoHeight;
    for (int i = 0; i < 8; i += 2) {
        const int32_t x = upright.vertices[i];
        const int32_t y = upright.vertices[i + 1];
        int32_t tx = x, ty = y;
        switch (rotation) {
            case ScreenRotation::Quarter: tx = y; ty = w - x; break;
            case ScreenRotation::Half: tx = w - x; ty = h - y; break;
            case ScreenRotation::ThreeQuarters: tx = h - y; ty = x; break;
            case ScreenRotation::Upright: break;
        }
        q.vertices[i] = static_cast<int16_t>(tx);
        q.vertices[i + 1] = static_cast<int16_t>(ty);
    }
    if (sideways(rotation)) {
        q.orthoWidth = h;
        q.orthoHeight = w;
    }
    return q;
}

QuadProjection quadProjection(int32_t orthoWidth, int32_t orthoHeight) {
    const float left = 0.0f, right = static_cast<float>(orthoWidth);
    const float bottom = static_cast<float>(orthoHeight), top = 0.0f;
    const float zNear = 0.0f, zFar = 0.9f;
    QuadProjection p{};
    p.m[0] = 2.0f / (right - left);
    p.m[5] = 2.0f / (top - bottom);
    p.m[10] = -2.0f / (zFar - zNear);
    p.m[12] = -(right + left) / (right - left);
    p.m[13] = -(top + bottom) / (top - bottom);
    p.m[14] = -(zFar + zNear) / (zFar - zNear);
    p.m[15] = 1.0f;
    return p;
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
