// The colour ramps of lit faces and the shade tables, built from RGB565 colours.
#include "gfx2d/colour_ramps.h"

#include "base/fixed_point.h"

uint16_t RAMP_A[COLOUR_RAMP_SIZE];
uint16_t RAMP_B[COLOUR_RAMP_SIZE];
uint16_t RAMP_C[COLOUR_RAMP_SIZE];
uint16_t RAMP_D[COLOUR_RAMP_SIZE];

namespace {

uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

int32_t clampAccumulator(int32_t v) {
    if (v >= 4095) return 4095;
    if (v < 0) return 0;
    return v;
}

}  // namespace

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
