// Types shared by the triangle rasterizer and its callers.
#pragma once
#include <cstdint>

// Screen x, y in pixels; z the view depth (depth clipping only); s, t the
// texture coordinates in texels.
struct RasterVertex {
    int32_t x, y, z, s, t;
};

struct RasterTriangle {
    RasterVertex p[3];
};

// Fill mode of a material index; the scene code stores only these values.
enum FillMode : int32_t {
    FILL_TEXTURE = 0,      // primary texture
    FILL_TEXTURE_ALT = 1,  // secondary texture (environment-mapped when enabled)
    FILL_FLAT_SHADED = 2,  // flat colour from the lit ramp
    FILL_FLAT = 6,         // flat colour, unlit
    FILL_NONE = 7,         // not drawn
};

// 256 x 256 RGB565 texels; texel (s, t) at ((t & 255) << 8) | (s & 255).
struct Texture256 {
    uint16_t texels[256 * 256];
};
