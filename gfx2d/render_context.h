// The one global drawing state, its setters, whole-frame operations and the
// colour gradient builders.
#pragma once
#include <cstdint>

#include "raster/raster_types.h"

constexpr int32_t MATERIAL_COUNT = 16;

struct RenderContext {
    int32_t pixelCount;   // width * height
    int32_t maxX;         // width - 1
    int32_t maxY;         // height - 1
    int32_t strideBytes;  // width * 2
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

constexpr int32_t COLOUR_RAMP_SIZE = 64;
constexpr int32_t SHADE_TABLE_SIZE = 66 * 256;

// The four ramps of lit faces, picked by face colour (1 B, 2 C, 3 D, other A);
// the scene set-up fills them.
extern uint16_t RAMP_A[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_B[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_C[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_D[COLOUR_RAMP_SIZE];

// Channel-wise halving of an RGB565 colour, truncating.
inline uint16_t half(uint16_t c) { return static_cast<uint16_t>((c >> 1) & 0x7bef); }

// Sets sizes, clip rectangle and depth range; writes rasterWidth,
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

void clearFrame(uint16_t colour);
void halveFrame();

void buildColourRamp(uint16_t a, uint16_t b, uint16_t* out);          // 64 entries
void buildColourRampReversed(uint16_t a, uint16_t b, uint16_t* out);  // 64 entries
void buildColourRamp256(uint16_t a, uint16_t b, uint16_t* out);       // 256 entries
void buildShadeTable(const uint16_t* palette, uint16_t* out);         // 66 * 256 entries
