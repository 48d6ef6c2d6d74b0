// The warp-and-blur picture and the mosaic, drawn into the render context's
// frame buffer.
#include "gfx2d/frame_effects.h"

#include "core/screen_config.h"
#include "gfx2d/render_context.h"

namespace {

// Blurred index of the centre c and its four neighbours. The weights sum to
// 9; the quotient truncates (unsigned). The bias is added unsigned too: a sum
// past 254 saturates to the palette's last entry, and so does a negative
// bias that takes the sum below 0 (it wraps), so the palette is never read
// outside its 256 entries.
inline uint16_t blurredColour(const uint16_t* palette, uint32_t bias, uint32_t c, uint32_t l,
                              uint32_t r, uint32_t u, uint32_t d) {
    uint32_t v = bias + (c + 2u * (l + r + u + d)) / 9u;
    return palette[v >= 255u ? 255u : v];
}

}  // namespace

namespace {

// Image indices of the screen rows around the one being drawn, gathered once
// each through the map (row r in slot r mod 3), so a pixel costs one gather
// instead of five.
uint8_t blurRows[3][WARP_WIDTH];

inline uint8_t* gatheredRow(int32_t y) { return blurRows[y % 3]; }

inline void gatherRow(const uint16_t* map, const uint8_t* image, int32_t y) {
    const uint16_t* mapRow = map + y * WARP_WIDTH;
    uint8_t* out = gatheredRow(y);
    for (int32_t x = 0; x < WARP_WIDTH; ++x) out[x] = image[mapRow[x]];
}

}  // namespace

void drawBlurredIndexed(const uint16_t* map, const uint8_t* image, const uint16_t* palette,
                        int32_t bias) {
    uint16_t* out = renderContext.frameBuffer;
    const uint32_t b = static_cast<uint32_t>(bias);
    gatherRow(map, image, 0);
    for (int32_t y = 0; y < WARP_HEIGHT; ++y) {
        // Row y + 1 takes the slot of row y - 2, which is no longer needed.
        if (y + 1 < WARP_HEIGHT) gatherRow(map, image, y + 1);
        const uint8_t* centreRow = gatheredRow(y);
        // On the top and bottom rows the missing neighbour row is the row
        // itself, so its pixel is the centre.
        const uint8_t* up = y == 0 ? centreRow : gatheredRow(y - 1);
        const uint8_t* down = y == WARP_HEIGHT - 1 ? centreRow : gatheredRow(y + 1);
        uint16_t* dst = out + y * WARP_WIDTH;

        uint32_t left = centreRow[0];  // x = 0: the left neighbour is the centre
        uint32_t centre = left;
        for (int32_t x = 0; x < WARP_WIDTH - 1; ++x) {
            const uint32_t right = centreRow[x + 1];
            dst[x] = blurredColour(palette, b, centre, left, right, up[x], down[x]);
            left = centre;
            centre = right;
        }
        // x = 399: the right neighbour is the centre.
        const int32_t x = WARP_WIDTH - 1;
        dst[x] = blurredColour(palette, b, centre, left, centre, up[x], down[x]);
    }
}

void sampleFrameGrid(uint16_t* out) {
    const int32_t w = screenConfig.rasterWidth;
    const int32_t h = screenConfig.rasterHeight;
    const uint16_t* frame = renderContext.frameBuffer;
    const int32_t rowStep = (h / MOSAIC_ROWS) * w;
    const int32_t columnStep = w / MOSAIC_COLUMNS;
    for (int32_t r = 0; r < MOSAIC_ROWS; ++r) {
        for (int32_t k = 0; k < MOSAIC_COLUMNS; ++k) {
            out[r * MOSAIC_COLUMNS + k] = frame[r * rowStep + k * columnStep];
        }
    }
}

namespace {

inline void fillPixels(uint16_t* p, int32_t count, uint16_t colour) {
    for (int32_t i = 0; i < count; ++i) p[i] = colour;
}

}  // namespace

void drawMosaic(const uint16_t* grid, uint16_t colour) {
    const int32_t w = screenConfig.rasterWidth;
    const int32_t h = screenConfig.rasterHeight;
    if (w <= 0 || h <= 0) return;
    const int32_t bw = w / MOSAIC_COLUMNS, bh = h / MOSAIC_ROWS;
    const int32_t remW = w - MOSAIC_COLUMNS * bw, remH = h - MOSAIC_ROWS * bh;
    const int32_t lm = remW / 2, tm = remH / 2;
    // Side margins are drawn only when the width leaves some; with an odd
    // remainder the last column of each row keeps its old pixel.
    const int32_t side = remW > 0 && lm > 0 ? lm : 0;

    uint16_t* p = renderContext.frameBuffer;
    if (remH > 0) {
        fillPixels(p, tm * w, colour);
        p += tm * w;
    }
    for (int32_t r = 0; r < MOSAIC_ROWS; ++r) {
        const uint16_t* samples = grid + r * MOSAIC_COLUMNS;
        for (int32_t j = 0; j < bh; ++j) {
            uint16_t* q = p + j * w;
            const bool borderRow = j == 0 || j == bh - 1;
            fillPixels(q, side, colour);
            q += side;
            for (int32_t k = 0; k < MOSAIC_COLUMNS && bw > 0; ++k) {
                // Red and blue halved; of green only its second-lowest bit
                // survives the mask.
                const uint16_t inner = static_cast<uint16_t>((samples[k] >> 1) & 0x782f);
                if (borderRow) {
                    fillPixels(q, bw, colour);
                } else {
                    fillPixels(q, bw, inner);
                    q[0] = colour;
                    q[bw - 1] = colour;
                }
                q += bw;
            }
            fillPixels(q, side, colour);
        }
        p += bh * w;
    }
    if (remH > 0) fillPixels(p, tm * w, colour);
}
