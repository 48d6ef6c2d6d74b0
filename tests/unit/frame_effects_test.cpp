// The blurred warp picture, the frame sampling grid and the mosaic.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx2d/frame_effects.h"
#include "raster/raster.h"

namespace {

constexpr uint16_t UNTOUCHED = 0x1234;

struct Frame {
    std::vector<uint16_t> pixels;
    Frame(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h, UNTOUCHED) {
        initRenderContext(w, h);
        setFrameBuffer(pixels.data());
    }
};

// Palette entry i = a colour no other entry has.
std::vector<uint16_t> distinctPalette() {
    std::vector<uint16_t> p(256);
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint16_t>(i * 251 + 3);
    return p;
}

}  // namespace

TEST(DrawBlurredIndexed, UniformImageGivesBiasedIndexSaturatingAt255) {
    struct Case { uint8_t value; int32_t bias; int index; };
    // The last cases: a negative bias subtracts, and a sum below 0 wraps
    // (unsigned) and saturates, so the palette is never read outside.
    const Case cases[] = {{100, 5, 105}, {250, 31, 255}, {250, 4, 254}, {0, 0, 0},
                          {255, 0, 255}, {100, -1, 99},  {100, -101, 255}};
    const std::vector<uint16_t> palette = distinctPalette();
    std::vector<uint16_t> map(WARP_PIXELS);
    for (int i = 0; i < WARP_PIXELS; ++i) map[i] = static_cast<uint16_t>((i * 37) % (WARP_MAX_ADDRESS + 1));
    for (const Case& c : cases) {
        Frame frame(400, 227);
        const std::vector<uint8_t> image(65536, c.value);
        drawBlurredIndexed(map.data(), image.data(), palette.data(), c.bias);
        for (int i = 0; i < WARP_PIXELS; ++i) {
            ASSERT_EQ(frame.pixels[i], palette[c.index]) << "value " << int(c.value) << " bias " << c.bias << " pixel " << i;
        }
        for (size_t i = WARP_PIXELS; i < frame.pixels.size(); ++i) {
            ASSERT_EQ(frame.pixels[i], UNTOUCHED) << "guard row pixel " << i;
        }
    }
}

// One bright pixel (value 91 at image address 1) among zeros: the blur reads
// its neighbours on the screen through the map, stands the centre in for
// neighbours beyond the edges, and truncates the division by 9.
TEST(DrawBlurredIndexed, NeighboursAreScreenPixelsAndEdgesUseTheCentre) {
    struct Case { int x, y; int expectedHere; };
    const Case cases[] = {
        {0, 0, (91 + 2 * (91 + 91)) / 9},    // corner: left and up are the centre -> 50
        {399, 224, (91 + 2 * (91 + 91)) / 9},
        {399, 0, 50},
        {0, 100, (91 + 2 * 91) / 9},         // edge: one neighbour is the centre -> 30
        {200, 224, 30},
        {200, 100, 91 / 9},                  // inside: no neighbour is the centre -> 10
    };
    const std::vector<uint16_t> palette = distinctPalette();
    std::vector<uint8_t> image(65536, 0);
    image[1] = 91;
    for (const Case& c : cases) {
        Frame frame(400, 227);
        std::vector<uint16_t> map(WARP_PIXELS, 0);
        map[c.y * 400 + c.x] = 1;
        drawBlurredIndexed(map.data(), image.data(), palette.data(), 0);
        auto at = [&](int x, int y) { return frame.pixels[y * 400 + x]; };
        EXPECT_EQ(at(c.x, c.y), palette[c.expectedHere]) << c.x << "," << c.y;
        // Screen neighbours see the bright pixel with weight 2: 182 / 9 = 20.
        const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
        for (int n = 0; n < 4; ++n) {
            const int x = c.x + dx[n], y = c.y + dy[n];
            if (x < 0 || x > 399 || y < 0 || y > 224) continue;
            EXPECT_EQ(at(x, y), palette[20]) << "neighbour " << x << "," << y << " of " << c.x << "," << c.y;
        }
        // A pixel that is not a neighbour stays at palette[0], also across
        // the row ends (no wrap from the last column into the next row).
        if (c.x == 399 && c.y < 224) {
            EXPECT_EQ(at(0, c.y + 1), palette[0]);
        }
        if (c.x == 0 && c.y > 0) {
            EXPECT_EQ(at(399, c.y - 1), palette[0]);
        }
        EXPECT_EQ(at((c.x + 200) % 400, (c.y + 100) % 225), palette[0]);
    }
}

// Random indices and addresses reach every sum of the five neighbours; each
// pixel must be the truncated quotient by 9 plus the bias, saturated.
TEST(DrawBlurredIndexed, EveryPixelIsTheWeightedMeanOfItsScreenNeighbours) {
    std::vector<uint16_t> palette = distinctPalette();
    std::vector<uint8_t> image(65536);
    std::vector<uint16_t> map(WARP_PIXELS);
    uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (uint8_t& v : image) v = static_cast<uint8_t>(next() % 4 == 0 ? 255 : next());
    for (uint16_t& a : map) a = static_cast<uint16_t>(next() % (WARP_MAX_ADDRESS + 1));
    for (int32_t bias : {0, 17, 31}) {
        Frame frame(400, 227);
        drawBlurredIndexed(map.data(), image.data(), palette.data(), bias);
        for (int y = 0; y < 225; ++y) {
            for (int x = 0; x < 400; ++x) {
                const int i = y * 400 + x;
                auto c = [&](int j) { return static_cast<uint32_t>(image[map[j]]); };
                const uint32_t centre = c(i);
                const uint32_t sum = centre + 2 * ((x > 0 ? c(i - 1) : centre) + (x < 399 ? c(i + 1) : centre) +
                                                   (y > 0 ? c(i - 400) : centre) + (y < 224 ? c(i + 400) : centre));
                const uint32_t v = std::min<uint32_t>(bias + sum / 9, 255);
                ASSERT_EQ(frame.pixels[i], palette[v]) << x << "," << y << " bias " << bias;
            }
        }
    }
}

TEST(SampleFrameGrid, SamplesEveryBlockWidthAndBlockHeight) {
    struct Case { int32_t w, h, stepX, stepY; };
    const Case cases[] = {{400, 227, 12, 12}, {320, 240, 10, 13}};
    for (const Case& c : cases) {
        Frame frame(c.w, c.h);
        // Only the pixels on the sampling lattice are marked.
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const bool onLattice = y % c.stepY == 0 && x % c.stepX == 0 && y / c.stepY < 18 && x / c.stepX < 32;
                frame.pixels[y * c.w + x] = onLattice ? static_cast<uint16_t>(1000 + (y / c.stepY) * 32 + x / c.stepX) : 0;
            }
        }
        uint16_t grid[MOSAIC_SAMPLES];
        sampleFrameGrid(grid);
        for (int i = 0; i < MOSAIC_SAMPLES; ++i) {
            ASSERT_EQ(grid[i], 1000 + i) << c.w << "x" << c.h << " sample " << i;
        }
    }
}

// Expected mosaic pixel by position, or UNTOUCHED where nothing is drawn.
uint16_t mosaicPixel(int32_t w, int32_t h, int x, int y, const uint16_t* grid, uint16_t colour) {
    const int bw = w / 32, bh = h / 18, lm = (w - 32 * bw) / 2, tm = (h - 18 * bh) / 2;
    const int blockTop = tm, blockBottom = tm + 18 * bh;  // rows [blockTop, blockBottom)
    if (y < blockTop) return colour;
    if (y >= blockBottom) return y < blockBottom + tm ? colour : UNTOUCHED;
    if (x < lm) return colour;
    if (x >= lm + 32 * bw) return x < 2 * lm + 32 * bw ? colour : UNTOUCHED;
    const int k = (x - lm) / bw, r = (y - blockTop) / bh;
    const int bx = (x - lm) % bw, by = (y - blockTop) % bh;
    if (bx == 0 || bx == bw - 1 || by == 0 || by == bh - 1) return colour;
    return static_cast<uint16_t>((grid[r * 32 + k] >> 1) & 0x782f);
}

TEST(DrawMosaic, DrawsBorderedBlocksInsideMarginsAndLeavesTheRest) {
    struct Case { int32_t w, h; };
    // 400 x 227: 12 x 12 blocks, margins of 8 columns and 5 rows, row 226
    // untouched. 331 x 201: odd remainders leave the last column and row.
    // Then blocks too small to have an inside (2 x 2, 1 x 1), one pixel wide
    // and three high, and a frame too small for any block.
    const Case cases[] = {{400, 227}, {331, 201}, {64, 36}, {32, 18}, {45, 57}, {20, 10}};
    const uint16_t colour = 2149;
    uint16_t grid[MOSAIC_SAMPLES];
    for (int i = 0; i < MOSAIC_SAMPLES; ++i) grid[i] = static_cast<uint16_t>(0xFFFF - i * 97);
    grid[0] = 0xFFFF;  // becomes 0x782f: halved red and blue, one bit of green
    for (const Case& c : cases) {
        Frame frame(c.w, c.h);
        drawMosaic(grid, colour);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                ASSERT_EQ(frame.pixels[y * c.w + x], mosaicPixel(c.w, c.h, x, y, grid, colour))
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        }
    }
    // Spot checks of the 400 x 227 layout in plain numbers.
    Frame frame(400, 227);
    drawMosaic(grid, colour);
    auto at = [&](int x, int y) { return frame.pixels[y * 400 + x]; };
    EXPECT_EQ(at(9, 6), 0x782f);       // inside block 0
    EXPECT_EQ(at(8, 6), colour);       // its left border
    EXPECT_EQ(at(19, 6), colour);      // its right border
    EXPECT_EQ(at(9, 5), colour);       // its top border
    EXPECT_EQ(at(9, 16), colour);      // its bottom border
    EXPECT_EQ(at(9, 17), colour);      // top border of the next block row
    EXPECT_EQ(at(391, 220), colour);   // last block's bottom-right corner
    EXPECT_EQ(at(399, 225), colour);   // bottom margin
    for (int x = 0; x < 400; ++x) ASSERT_EQ(at(x, 226), UNTOUCHED) << x;
}

// A row counts as covered when drawMosaic wrote every pixel of it (no mosaic
// pixel can equal UNTOUCHED: its masked samples lack bit 9).
TEST(DrawMosaic, CoveredRowsAreTheRowsItOverwritesWhole) {
    const struct { int32_t w, h; } cases[] = {{400, 227}, {331, 201}, {330, 200}, {64, 36}, {45, 57}, {20, 10}};
    uint16_t grid[MOSAIC_SAMPLES] = {};
    for (const auto& c : cases) {
        Frame frame(c.w, c.h);
        drawMosaic(grid, 2149);
        for (int y = 0; y < c.h; ++y) {
            const auto row = frame.pixels.begin() + y * c.w;
            const bool whole = std::find(row, row + c.w, UNTOUCHED) == row + c.w;
            ASSERT_EQ(mosaicCoversRows(y, y), whole) << c.w << "x" << c.h << " row " << y;
        }
    }
    Frame frame(400, 227);
    EXPECT_TRUE(mosaicCoversRows(0, 225));
    EXPECT_FALSE(mosaicCoversRows(12, 226));
    EXPECT_FALSE(mosaicCoversRows(-1, 10));
}
