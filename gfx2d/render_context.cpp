// The global render context, whole-frame operations and the colour ramp and
// shade table builders.
#include "gfx2d/render_context.h"

#include <cstring>

#include "base/fixed_point.h"
#include "base/screen_config.h"

RenderContext renderContext{};
uint16_t RAMP_A[COLOUR_RAMP_SIZE];
uint16_t RAMP_B[COLOUR_RAMP_SIZE];
uint16_t RAMP_C[COLOUR_RAMP_SIZE];
uint16_t RAMP_D[COLOUR_RAMP_SIZE];

namespace {

// Projection distance of the 3D renderers for each supported raster width.
int32_t focalLengthForWidth(int32_t width) {
    switch (width) {
        case 320: return 250;
        case 400: return 312;
        case 640: return 500;
        case 800: return 625;
        case 1024: return 800;
        default: return 1000;
    }
}

uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

int32_t clampAccumulator(int32_t v) {
    if (v >= 4095) return 4095;
    if (v < 0) return 0;
    return v;
}

}  // namespace

void initRenderContext(int32_t width, int32_t height) {
    RenderContext& rc = renderContext;
    rc.pixelCount = width * height;
    rc.maxX = width - 1;
    rc.maxY = height - 1;
    rc.strideBytes = width * 2;
    rc.clipXMin = 0;
    rc.clipYMin = 0;
    rc.clipXMax = width - 1;
    rc.clipYMax = height - 1;
    rc.zMin = -20000;
    rc.zMax = 2000;
    screenConfig.rasterWidth = width;
    screenConfig.rasterHeight = height;
    screenConfig.focalLength = focalLengthForWidth(width);
}

void setFrameBuffer(uint16_t* frame) { renderContext.frameBuffer = frame; }
void setFlatColour(uint32_t colour) { renderContext.flatColour = colour; }
void setColourRamp(const uint16_t* ramp) { renderContext.colourRamp = ramp; }
void setEnvMapEnabled(int32_t flag) { renderContext.envMapEnabled = static_cast<uint8_t>(flag); }
void setPrimaryTexture(const Texture256* texture) { renderContext.primaryTexture = texture; }
void setSecondaryTexture(const Texture256* texture) { renderContext.secondaryTexture = texture; }

void setFillMode(int32_t mode, int32_t material) {
    // Material indices outside the table would write past it; they name no
    // material, so they are ignored.
    if (material < 0 || material >= MATERIAL_COUNT) return;
    renderContext.fillModes[material] = mode;
}

void setClipRect(const int32_t* xmin, const int32_t* ymin, const int32_t* xmax, const int32_t* ymax) {
    renderContext.clipXMin = *xmin;
    renderContext.clipYMin = *ymin;
    renderContext.clipXMax = *xmax;
    renderContext.clipYMax = *ymax;
}

int32_t getClipXMin() { return renderContext.clipXMin; }
int32_t getClipXMax() { return renderContext.clipXMax; }
int32_t getClipYMin() { return renderContext.clipYMin; }
int32_t getClipYMax() { return renderContext.clipYMax; }

void setDepthRange(const int32_t* zmin, const int32_t* zmax) {
    renderContext.zMin = *zmin;
    renderContext.zMax = *zmax;
}

// Both passes work on four pixels per 64-bit word, then finish pixel by
// pixel; memcpy keeps the word accesses free of alignment assumptions.
void clearFrame(uint16_t colour) {
    uint16_t* p = renderContext.frameBuffer;
    const int32_t count = renderContext.pixelCount;
    const uint64_t four = 0x0001000100010001ull * colour;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + i, &four, sizeof four);
    for (; i < count; ++i) p[i] = colour;
}

void halveFrame() {
    uint16_t* p = renderContext.frameBuffer;
    const int32_t count = renderContext.pixelCount;
    // The mask also clears the bit each pixel's shift pulls in from its
    // neighbour, so the word form equals half() on every pixel.
    constexpr uint64_t HALF_MASK = 0x7bef7bef7bef7befull;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t four;
        std::memcpy(&four, p + i, sizeof four);
        four = (four >> 1) & HALF_MASK;
        std::memcpy(p + i, &four, sizeof four);
    }
    for (; i < count; ++i) p[i] = half(p[i]);
}

void buildColourRamp(uint16_t a, uint16_t b, uint16_t* out) {
    const int32_t ra = a >> 11, ga = (a >> 5) & 63, ba = a & 31;
    const int32_t rb = b >> 11, gb = (b >> 5) & 63, bb = b & 31;
    // Red and blue carry 7 fractional bits, green 6, so all three
    // accumulators span 0..4095 and advance 1/64 of the distance per entry.
    int32_t r = ra << 7, g = ga << 6, bl = ba << 7;
    const int32_t dr = 2 * (rb - ra), dg = gb - ga, db = 2 * (bb - ba);
    out[0] = a;
    for (int k = 1; k < COLOUR_RAMP_SIZE; ++k) {
        r = clampAccumulator(r + dr);
        g = clampAccumulator(g + dg);
        bl = clampAccumulator(bl + db);
        out[k] = static_cast<uint16_t>(((r & 0xf80) << 4) | ((g & 0xfc0) >> 1) | (bl >> 7));
    }
}

void buildColourRampReversed(uint16_t a, uint16_t b, uint16_t* out) {
    buildColourRamp(a, b, out);
    for (int i = 0; i < COLOUR_RAMP_SIZE / 2; ++i) {
        uint16_t t = out[i];
        out[i] = out[COLOUR_RAMP_SIZE - 1 - i];
        out[COLOUR_RAMP_SIZE - 1 - i] = t;
    }
}

void buildColourRamp256(uint16_t a, uint16_t b, uint16_t* out) {
    const int32_t ra = a >> 11, ga = (a >> 5) & 63, ba = a & 31;
    const int32_t rb = b >> 11, gb = (b >> 5) & 63, bb = b & 31;
    // Each channel in 8 fractional bits, 1/256 of the distance per entry;
    // the >> 8 truncates, so the end colour itself is never reached.
    int32_t r = ra * 256, g = ga * 256, bl = ba * 256;
    const int32_t dr = rb - ra, dg = gb - ga, db = bb - ba;
    out[0] = a;
    for (int k = 1; k < 256; ++k) {
        r += dr;
        g += dg;
        bl += db;
        out[k] = pack565(r >> 8, g >> 8, bl >> 8);
    }
}

void buildShadeTable(const uint16_t* palette, uint16_t* out) {
    // Channels scaled by 256; each level adds 1/32 of the distance (the >> 5
    // truncates once per colour, not per level) and the min stops at the end.
    for (int32_t level = 0; level <= 32; ++level) {
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t p = palette[i];
            const int32_t r8 = (p >> 11) * 256, g8 = ((p >> 5) & 63) * 256, b8 = (p & 31) * 256;
            // Levels 0..32: black up to the colour.
            const int32_t rd = minInt(level * (r8 >> 5), r8);
            const int32_t gd = minInt(level * (g8 >> 5), g8);
            const int32_t bd = minInt(level * (b8 >> 5), b8);
            out[level * 256 + i] = pack565(rd >> 8, gd >> 8, bd >> 8);
        }
    }
    for (int32_t level = 0; level <= 32; ++level) {
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t p = palette[i];
            const int32_t r8 = (p >> 11) * 256, g8 = ((p >> 5) & 63) * 256, b8 = (p & 31) * 256;
            // Levels 33..65: the colour up to white.
            const int32_t rl = minInt(r8 + level * ((0x1f00 - r8) >> 5), 0x1f00);
            const int32_t gl = minInt(g8 + level * ((0x3f00 - g8) >> 5), 0x3f00);
            const int32_t bl = minInt(b8 + level * ((0x1f00 - b8) >> 5), 0x1f00);
            out[(33 + level) * 256 + i] = pack565(rl >> 8, gl >> 8, bl >> 8);
        }
    }
}
