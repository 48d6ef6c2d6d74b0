// The triangle rasterizer and the render state it owns: the context and its
// setters, vertex and triangle types, fill modes, textures, the clip outcode,
// the span fillers and the triangle entry.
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

constexpr int32_t MATERIAL_COUNT = 16;

// The one global drawing state. The frame is width x height pixels, rows
// `stride` pixels apart.
struct RenderContext {
    int32_t pixelCount;   // width * height
    int32_t maxX;         // width - 1
    int32_t maxY;         // height - 1
    int32_t stride;       // pixels from one row to the next
    int32_t clipXMin, clipYMin, clipXMax, clipYMax;  // inclusive
    int32_t zMin, zMax;   // depth range
    uint16_t* frameBuffer;
    uint32_t flatColour;  // RGB565 in the low 16 bits
    uint16_t materialIndex;
    const uint16_t* colourRamp;  // 64 entries
    uint8_t envMapEnabled;
    int32_t fillModes[MATERIAL_COUNT];
    const Texture256* primaryTexture;
    const Texture256* secondaryTexture;
    RasterTriangle triangle;
};

extern RenderContext renderContext;

// The raster's size as initRenderContext set it: what every full-frame
// drawing reads.
inline int32_t rasterWidth() { return renderContext.maxX + 1; }
inline int32_t rasterHeight() { return renderContext.maxY + 1; }

// Sets sizes, stride, clip rectangle and depth range; writes rasterWidth,
// rasterHeight and focalLength of ScreenConfig.
void initRenderContext(int32_t width, int32_t height);
void setFrameBuffer(uint16_t* frame);
void setFlatColour(uint32_t colour);
void setColourRamp(const uint16_t* ramp);
void setEnvMapEnabled(int32_t flag);
void setPrimaryTexture(const Texture256* texture);
void setSecondaryTexture(const Texture256* texture);
void setFillMode(int32_t mode, int32_t material);
void setClipRect(const int32_t* xmin, const int32_t* ymin, const int32_t* xmax, const int32_t* ymax);
int32_t getClipXMin();
int32_t getClipXMax();
int32_t getClipYMin();
int32_t getClipYMax();
void setDepthRange(const int32_t* zmin, const int32_t* zmax);

// Outcode bits of a point against the clip rectangle and the depth range.
constexpr int32_t OUT_YMIN = 1;
constexpr int32_t OUT_YMAX = 2;
constexpr int32_t OUT_XMIN = 4;
constexpr int32_t OUT_XMAX = 8;
constexpr int32_t OUT_ZMIN = 0x10;
constexpr int32_t OUT_ZMAX = 0x20;

// Each axis is tested against its lower bound first; the upper bound only
// when the lower one passed.
inline int32_t outcode(int32_t x, int32_t y, int32_t z) {
    const RenderContext& rc = renderContext;
    int32_t code = 0;
    if (y < rc.clipYMin) code |= OUT_YMIN;
    else if (y > rc.clipYMax) code |= OUT_YMAX;
    if (x < rc.clipXMin) code |= OUT_XMIN;
    else if (x > rc.clipXMax) code |= OUT_XMAX;
    if (z < rc.zMin) code |= OUT_ZMIN;
    else if (z > rc.zMax) code |= OUT_ZMAX;
    return code;
}

constexpr int32_t RECIPROCAL_TABLE_SIZE = 2048;
extern int32_t reciprocalTable[RECIPROCAL_TABLE_SIZE];
// 2^21 / n, truncated, for the texture gradients of triangles whose doubled
// area n is below the table's end (nearly all of the show's triangles).
constexpr int32_t AREA_RECIPROCAL_TABLE_SIZE = 1024;
extern int32_t areaReciprocalTable[AREA_RECIPROCAL_TABLE_SIZE];
// Fills both tables.
void buildReciprocalTable();

// Flat fillers: sort in place and write the sorted 24.8 coordinates back.
void fillFlat(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
void fillFlatClipped(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
void fillTexture(const RasterTriangle& tri);
void fillTextureClipped(const RasterTriangle& tri);
void fillTextureAlt(const RasterTriangle& tri);
void fillTextureAltClipped(const RasterTriangle& tri);

// Entry points; they read and rewrite the given triangle (the context's).
void drawTriangle(RasterTriangle* tri);
void drawTriangleUnclipped(RasterTriangle* tri);
void drawTriangleClipped(RasterTriangle* tri);
