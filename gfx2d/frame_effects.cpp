// Clearing, halving, the warp-and-blur picture and the mosaic, drawn into the
// render context's frame buffer.
#include "gfx2d/frame_effects.h"

#include <cstddef>
#include <cstring>

#include "gfx2d/colour_ramps.h"
#include "gfx2d/pixel_block.h"
#include "raster/raster.h"

namespace {

// Largest weighted sum C + 2 (L + R + U + D) of five indices.
constexpr uint32_t MAX_BLUR_SUM = 9u * 255u;

// The frame's colour of every weighted sum: palette[bias + sum / 9], the
// quotient truncated (unsigned). The bias is added unsigned too: a sum past
// 254 saturates to the palette's last entry, and so does a negative bias
// that takes the sum below 0 (it wraps), so the palette is never read outside
// its 256 entries. Filled once per frame, it takes the division, the bias,
// the saturation and the palette read out of the pixel loop.
uint16_t blurColours[MAX_BLUR_SUM + 1];

void fillBlurColours(const uint16_t* palette, uint32_t bias) {
    // Nine consecutive sums share one quotient.
    for (uint32_t q = 0; q <= 255u; ++q) {
        const uint32_t v = bias + q;
        const uint16_t colour = palette[v >= 255u ? 255u : v];
        for (uint32_t sum = 9u * q; sum < 9u * q + 9u && sum <= MAX_BLUR_SUM; ++sum) {
            blurColours[sum] = colour;
        }
    }
}

#if defined(__SSE2__) || defined(__ARM_NEON)
// Machines with 16-byte vectors add up the sums of 16 pixels at once: the
// rows are gathered first, the sums of a row go into rowSums, and the colours
// are read from them. A gathered row keeps index x at [x + 1], with its edge
// indices repeated at [0] and [WARP_WIDTH + 1], where they stand in for the
// missing neighbours, so that every pixel's sum is the same expression.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Sums8 = uint16_t __attribute__((vector_size(16)));
static_assert(WARP_WIDTH % 16 == 0, "rows go 16 pixels at a time");

uint8_t paddedRows[3][WARP_WIDTH + 2];
uint16_t rowSums[WARP_WIDTH];

inline uint8_t* paddedRow(int32_t y) { return paddedRows[y % 3]; }

void gatherPaddedRow(const uint16_t* __restrict mapRow, const uint8_t* __restrict image,
                     uint8_t* __restrict row) {
#pragma GCC unroll 8
    for (int32_t x = 0; x < WARP_WIDTH; ++x) row[x + 1] = image[mapRow[x]];
    row[0] = row[1];
    row[WARP_WIDTH + 1] = row[WARP_WIDTH];
}

// 16 indices from p on, as the 16-bit values of their first and last eight:
// each byte paired with a zero byte above it.
struct Widened {
    Sums8 low, high;
};
inline Widened widened(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    const Bytes16 zero = {};
    const Bytes16 low = __builtin_shufflevector(v, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Bytes16 high = __builtin_shufflevector(v, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    return {(Sums8)low, (Sums8)high};  // the same bytes read as 16-bit values
}

void blurPicture(const uint16_t* map, const uint8_t* image, uint16_t* out) {
    gatherPaddedRow(map, image, paddedRow(0));
    for (int32_t y = 0; y < WARP_HEIGHT; ++y) {
        const uint8_t* centre = paddedRow(y);
        // The rows above the top and below the bottom are the row itself.
        const uint8_t* up = y == 0 ? centre : paddedRow(y - 1);
        const uint8_t* down = centre;
        if (y + 1 < WARP_HEIGHT) {
            // Row y + 1 takes the slot of row y - 2, which is no longer needed.
            gatherPaddedRow(map + (y + 1) * WARP_WIDTH, image, paddedRow(y + 1));
            down = paddedRow(y + 1);
        }
        for (int32_t x = 0; x < WARP_WIDTH; x += 16) {
            const Widened c = widened(centre + x + 1), l = widened(centre + x), r = widened(centre + x + 2);
            const Widened u = widened(up + x + 1), d = widened(down + x + 1);
            const Sums8 low = c.low + ((l.low + r.low + u.low + d.low) << 1);
            const Sums8 high = c.high + ((l.high + r.high + u.high + d.high) << 1);
            std::memcpy(rowSums + x, &low, sizeof low);
            std::memcpy(rowSums + x + 8, &high, sizeof high);
        }
        uint16_t* __restrict dst = out + y * WARP_WIDTH;
        const uint16_t* __restrict sums = rowSums;
#pragma GCC unroll 8
        for (int32_t x = 0; x < WARP_WIDTH; ++x) dst[x] = blurColours[sums[x]];
    }
}
#else
// Image indices of the screen rows around the one being drawn, gathered once
// each through the map (row r in slot r mod 3), so a pixel costs one gather
// instead of five. The slots lie one after another, so the rows above and
// below are at distances from the centre row that depend on its slot only.
uint8_t blurSlots[3 * WARP_WIDTH];

inline uint8_t* gatheredRow(int32_t y) { return blurSlots + (y % 3) * WARP_WIDTH; }

// Colour of a centre index c with its four neighbours.
inline uint16_t blurredColour(uint32_t c, uint32_t l, uint32_t r, uint32_t u, uint32_t d) {
    return blurColours[c + 2u * (l + r + u + d)];
}

// One screen row of the blur. UP and DOWN are the slot distances of the rows
// above and below (0: the centre row stands in), so one pointer reaches all
// three rows and the loop keeps its few pointers in registers. With
// GATHER_DOWN the row below is gathered through its map row on the way, into
// its slot, and each index serves at once as the down neighbour. The row's
// indices slide through left, centre and right, so each is read once; three
// pixels a step let three registers take the three roles in turn, so the
// slide costs no moves.
// __restrict: the byte stores into the slot would otherwise count as
// possible writes to every other table the loop reads.
template <int32_t UP, int32_t DOWN, bool GATHER_DOWN>
void blurRow(const uint16_t* __restrict downMap, const uint8_t* __restrict image,
             uint8_t* __restrict centreRow, uint16_t* __restrict dst) {
    auto above = [&](int32_t x) -> uint32_t { return centreRow[UP * WARP_WIDTH + x]; };
    auto below = [&](int32_t x, uint32_t centre) -> uint32_t {
        if (!GATHER_DOWN) return centre;
        const uint8_t index = image[downMap[x]];
        centreRow[DOWN * WARP_WIDTH + x] = index;
        return index;
    };
    static_assert((WARP_WIDTH - 1) % 3 == 0, "the row but its last pixel goes three at a time");
    uint32_t a = centreRow[0];  // x = 0: the left neighbour is the centre
    uint32_t b = a;
    for (int32_t x = 0; x < WARP_WIDTH - 1; x += 3) {
        // a, b: left and centre of pixel x.
        const uint32_t c = centreRow[x + 1];
        dst[x] = blurredColour(b, a, c, above(x), below(x, b));
        a = centreRow[x + 2];
        dst[x + 1] = blurredColour(c, b, a, above(x + 1), below(x + 1, c));
        b = centreRow[x + 3];
        dst[x + 2] = blurredColour(a, c, b, above(x + 2), below(x + 2, a));
        // Pixel x + 3 has its left in a and its centre in b, as x had.
    }
    // x = 399: the right neighbour is the centre.
    const int32_t x = WARP_WIDTH - 1;
    dst[x] = blurredColour(b, a, b, above(x), below(x, b));
}

void blurPicture(const uint16_t* map, const uint8_t* image, uint16_t* out) {
    uint8_t* first = gatheredRow(0);
    for (int32_t x = 0; x < WARP_WIDTH; ++x) first[x] = image[map[x]];
    static_assert((WARP_HEIGHT - 1) % 3 == 2, "the bottom row sits in the last slot");
    for (int32_t y = 0; y < WARP_HEIGHT; ++y) {
        uint8_t* centreRow = gatheredRow(y);
        uint16_t* dst = out + y * WARP_WIDTH;
        // Row y + 1 takes the slot of row y - 2, which is no longer needed.
        const uint16_t* downMap = map + (y + 1) * WARP_WIDTH;
        if (y == 0) {
            // The missing upper row is the row itself.
            blurRow<0, 1, true>(downMap, image, centreRow, dst);
        } else if (y + 1 == WARP_HEIGHT) {
            // The missing lower row is the row itself.
            blurRow<-1, 0, false>(nullptr, image, centreRow, dst);
        } else if (y % 3 == 0) {
            blurRow<2, 1, true>(downMap, image, centreRow, dst);
        } else if (y % 3 == 1) {
            blurRow<-1, 1, true>(downMap, image, centreRow, dst);
        } else {
            blurRow<-1, -2, true>(downMap, image, centreRow, dst);
        }
    }
}
#endif

}  // namespace

void drawBlurredIndexed(const uint16_t* map, const uint8_t* image, const uint16_t* palette,
                        int32_t bias) {
    fillBlurColours(palette, static_cast<uint32_t>(bias));
    blurPicture(map, image, renderContext.frameBuffer);
}

void clearFrame(uint16_t colour) { fillPixels(renderContext.frameBuffer, renderContext.pixelCount, colour); }

void halveFrame() {
    uint16_t* p = renderContext.frameBuffer;
    const int32_t count = renderContext.pixelCount;
    // A block per step, then the rest one by one. The mask also clears the
    // bit each pixel's shift pulls in from its neighbour, so the block form
    // equals half() on every pixel.
    const PixelBlock halfMask = repeatedPixel(0x7bef);
    int32_t i = 0;
    for (; i + PIXELS_PER_BLOCK <= count; i += PIXELS_PER_BLOCK) {
        PixelBlock block;
        std::memcpy(&block, p + i, sizeof block);
        block = (block >> 1) & halfMask;
        std::memcpy(p + i, &block, sizeof block);
    }
    for (; i < count; ++i) p[i] = half(p[i]);
}

int32_t sampleGridRowStep() { return rasterHeight() / MOSAIC_ROWS; }

int32_t sampleGridColumnStep() { return rasterWidth() / MOSAIC_COLUMNS; }

void sampleFrameGrid(uint16_t* out) {
    const uint16_t* frame = renderContext.frameBuffer;
    const int32_t rowStep = sampleGridRowStep() * rasterWidth();
    const int32_t columnStep = sampleGridColumnStep();
    for (int32_t r = 0; r < MOSAIC_ROWS; ++r) {
        for (int32_t k = 0; k < MOSAIC_COLUMNS; ++k) {
            out[r * MOSAIC_COLUMNS + k] = frame[r * rowStep + k * columnStep];
        }
    }
}

// Every row of a block row repeats one of two patterns, the border row (all
// colour) and the inner row (colour at the block edges, the blocks' colours
// between), and every border row of the frame is the same. So each pattern is
// drawn once into the frame and its other rows are copies of it: a row copy
// runs many pixels per instruction where filling runs one.
namespace {

// Where drawMosaic's blocks and margins fall on a w x h raster: blocks of
// bw x bh, tm margin rows above and below, side margin columns left and
// right, and the pixels of each block row's rows from their first on.
struct MosaicLayout {
    int32_t bw, bh, tm, side, rowPixels;
};

MosaicLayout mosaicLayout(int32_t w, int32_t h) {
    const int32_t bw = w / MOSAIC_COLUMNS, bh = h / MOSAIC_ROWS;
    const int32_t remW = w - MOSAIC_COLUMNS * bw, remH = h - MOSAIC_ROWS * bh;
    const int32_t lm = remW / 2, tm = remH / 2;
    // Side margins are drawn only when the width leaves some; with an odd
    // remainder the last column of each row keeps its old pixel.
    const int32_t side = remW > 0 && lm > 0 ? lm : 0;
    return {bw, bh, tm, side, 2 * side + MOSAIC_COLUMNS * bw};
}

}  // namespace

void drawMosaic(const uint16_t* grid, uint16_t colour) {
    const int32_t w = rasterWidth();
    const int32_t h = rasterHeight();
    if (w <= 0 || h <= 0) return;
    const MosaicLayout layout = mosaicLayout(w, h);
    const int32_t bw = layout.bw, bh = layout.bh, tm = layout.tm, side = layout.side;
    const size_t rowBytes = static_cast<size_t>(layout.rowPixels) * sizeof(uint16_t);

    // Margin rows (none when the height leaves fewer than two).
    uint16_t* p = renderContext.frameBuffer;
    fillPixels(p, tm * w, colour);
    p += tm * w;
    const uint16_t* borderRow = nullptr;  // the first border row drawn
    for (int32_t r = 0; r < MOSAIC_ROWS && bh > 0; ++r, p += bh * w) {
        if (borderRow == nullptr) {
            fillPixels(p, static_cast<int32_t>(rowBytes / sizeof(uint16_t)), colour);
            borderRow = p;
        } else {
            std::memcpy(p, borderRow, rowBytes);
        }
        if (bh == 1) continue;
        if (bh > 2) {
            uint16_t* inner = p + w;
            uint16_t* q = inner;
            fillPixels(q, side, colour);
            q += side;
            const uint16_t* samples = grid + r * MOSAIC_COLUMNS;
            for (int32_t k = 0; k < MOSAIC_COLUMNS && bw > 0; ++k) {
                // Red and blue halved; of green only its second-lowest bit
                // survives the mask.
                const uint16_t sample = static_cast<uint16_t>((samples[k] >> 1) & 0x782f);
                fillPixels(q, bw, sample);
                q[0] = colour;
                q[bw - 1] = colour;
                q += bw;
            }
            fillPixels(q, side, colour);
            for (int32_t j = 2; j < bh - 1; ++j) std::memcpy(p + j * w, inner, rowBytes);
        }
        std::memcpy(p + (bh - 1) * w, borderRow, rowBytes);
    }
    fillPixels(p, tm * w, colour);
}

// drawMosaic writes 2 tm + 18 bh rows: the margins as whole rows, the block
// rows as rowPixels pixels from their first, which may fall short of the width.
bool mosaicCoversRows(int32_t first, int32_t last) {
    const int32_t w = rasterWidth();
    const int32_t h = rasterHeight();
    if (w <= 0 || h <= 0) return false;
    const MosaicLayout layout = mosaicLayout(w, h);
    const int32_t blockRowsEnd = layout.tm + MOSAIC_ROWS * layout.bh;
    if (first < 0 || last >= blockRowsEnd + layout.tm) return false;
    if (layout.rowPixels == w || layout.bh == 0) return true;
    return last < layout.tm || first >= blockRowsEnd;
}
