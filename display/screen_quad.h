// Viewport, quad and projection numbers of the presented picture.
#pragma once
#include <cstdint>

struct ViewportRect {
    int32_t x, y, width, height;
};

// How the area is placed in the screen rectangle. The offsets are half the
// differences of their sizes, truncated toward zero.
enum class AreaPlacement : uint8_t {
    // The viewport's width and height include the offsets and the quad
    // starts one pixel before them: the sizes of the aspect table are shown
    // this way. With offsets the picture comes out a little smaller than the
    // area and off centre: against the rectangle's right edge, and nearer its
    // bottom than its top.
    WithOffsets,
    // The area itself at the offsets: viewport and quad of a screen of the
    // area's own size, moved there. The sizes fitted to a display use it.
    Centred,
};

ViewportRect screenViewport(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                            int32_t areaHeight, AreaPlacement placement);

// Four corners, numbered 0..3 as (area w, area h), (area w, top),
// (left, top), (left, area h), in an orthographic space of orthoWidth x
// orthoHeight with y down (the area's size, or its turned size).
struct ScreenQuad {
    int16_t vertices[8];
    float texCoords[8];
    int32_t orthoWidth, orthoHeight;
};

// The 400 x 225 texels at the top left of the 512 x 512 image.
constexpr float PICTURE_TEXTURE_S = 0.78125f;      // 400 / 512
constexpr float PICTURE_TEXTURE_T = 0.439453125f;  // 225 / 512

ScreenQuad screenQuad(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                      int32_t areaHeight, AreaPlacement placement);

// How the picture is turned on a screen mounted on its side or upside down,
// counter-clockwise as the kernel counts it: a quarter turn puts the
// picture's top along the screen's left edge.
enum class ScreenRotation : uint8_t { Upright, Quarter, Half, ThreeQuarters };

// A turn by a multiple of 90 degrees (negative or past 360 included); other
// angles give Upright.
ScreenRotation rotationFromDegrees(int32_t degrees);
int32_t rotationDegrees(ScreenRotation rotation);

// The size of the upright picture space on a screen of width x height
// pixels: swapped by a quarter or three-quarter turn.
void turnedSize(ScreenRotation rotation, int32_t& width, int32_t& height);

// A viewport placed in an upright space of uprightWidth x uprightHeight
// (origin bottom left), moved onto the screen: unchanged without a turn.
ViewportRect turnViewport(const ViewportRect& upright, int32_t uprightWidth, int32_t uprightHeight,
                          ScreenRotation rotation);

// The quad of the upright picture with its corners moved so that, drawn in
// the turned orthographic space into the turned viewport, the picture shows
// turned; each corner keeps its texture coordinates.
ScreenQuad turnQuad(const ScreenQuad& upright, ScreenRotation rotation);

// Column-major matrix of the orthographic projection of begin2D, as
// glOrthof(0, w, h, 0, 0, 0.9) makes it (in single precision) for the
// quad's orthoWidth x orthoHeight: its 2D space, y down, onto the viewport.
// Drawing without the fixed function pipeline multiplies the quad's
// vertices by it.
struct QuadProjection {
    float m[16];
};

QuadProjection quadProjection(int32_t orthoWidth, int32_t orthoHeight);

struct FrustumBounds {
    float left, right, bottom, top;
};

// Frustum of a vertical field of view in degrees at the near plane.
FrustumBounds perspectiveBounds(float fovyDegrees, float aspect, float zNear);
