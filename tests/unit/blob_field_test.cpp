// Blob field: the ray grid, the shade levels, the phase scroll and the band
// of rows it paints.
#include <gtest/gtest.h>

#include "engine3d/blob_field.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"

namespace {

constexpr int32_t W = 400, H = 227, COLUMNS = W / 8 + 1;
constexpr int32_t FIRST_ROW = 12, BAND_ROWS = 8 * (H / 8 - 4);
constexpr uint16_t BACKGROUND = 0xffff;
uint16_t frame[W * H];
uint8_t columnTexture[256 * 256];  // texel = its column
uint16_t levelShade[SHADE_TABLE_SIZE];  // entry = level << 8 | texel
const BlobGridPoint* const grid = renderScratch->blobGrid;  // the rays of the last draw

class BlobFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int32_t cosines[COSINE_TABLE_SIZE];
        initCosineTable(cosines);
        initRenderContext(W, H);
        setFrameBuffer(frame);
        clearFrame(BACKGROUND);
        for (int32_t i = 0; i < 256 * 256; ++i) columnTexture[i] = static_cast<uint8_t>(i & 255);
        for (int32_t i = 0; i < SHADE_TABLE_SIZE; ++i) levelShade[i] = static_cast<uint16_t>(((i >> 8) << 8) | (i & 255));
    }
    static void draw(const Matrix4& m, int32_t phase, uint8_t tunnel) {
        drawBlobField(m, columnTexture, levelShade, phase, FIRST_ROW, tunnel);
    }
    static int32_t levelAt(int32_t x, int32_t y) { return frame[y * W + x] >> 8; }
    static int32_t texelAt(int32_t x, int32_t y) { return frame[y * W + x] & 255; }
};

TEST_F(BlobFieldTest, RayGridCorners) {
    draw(matIdentity(), 0, 0);
    // Left column: ray x = 12800, so radial 12800 and d = 306944 / 12801 = 23.
    EXPECT_EQ(grid[0].u, ((4800 * 23) >> 12) << 8);
    EXPECT_EQ(grid[0].v, ((((7168 * 23) >> 13) * ((7168 * 23) >> 13)) >> 3) << 8);
    EXPECT_EQ(grid[0].s, 23 << 8);
    // One column right the ray is 508 further left: d = 306944 / 12293.
    EXPECT_EQ(grid[1].s, 24 << 8);
    // One row down it is 504 lower.
    EXPECT_EQ(grid[COLUMNS].v, ((((6664 * 23) >> 13) * ((6664 * 23) >> 13)) >> 3) << 8);
}

TEST_F(BlobFieldTest, CentreOfTheIdentityCameraIsAtTheDarkestLevel) {
    draw(matIdentity(), 0, 1);
    // The centre grid point (row 14, column 25) is the top-left corner of
    // block (14, 25): pixel (200, firstRow + 112).
    const int32_t centre = levelAt(200, FIRST_ROW + 112);
    EXPECT_EQ(centre, 32 - 250 * 256 / 2048);
    for (int32_t y = FIRST_ROW; y < FIRST_ROW + BAND_ROWS; ++y) {
        for (int32_t x = 0; x < W; ++x) ASSERT_GE(levelAt(x, y), centre) << x << "," << y;
    }
    EXPECT_EQ(levelAt(0, FIRST_ROW), 32 - (23 << 8 >> 11));  // the near wall, brighter
}

// Columns of the grid whose distance varies from row to row.
int32_t columnsWithVaryingDistance() {
    int32_t varying = 0;
    for (int32_t c = 0; c < COLUMNS; ++c) {
        for (int32_t r = 1; r < 2 * (H / 16) + 1; ++r) {
            if (grid[r * COLUMNS + c].s != grid[c].s) {
                ++varying;
                break;
            }
        }
    }
    return varying;
}

TEST_F(BlobFieldTest, WallsWithoutTunnelDependOnRayXOnly) {
    draw(matIdentity(), 0, 0);
    EXPECT_EQ(columnsWithVaryingDistance(), 0);
    draw(matIdentity(), 0, 1);  // the round tunnel measures y too
    EXPECT_GT(columnsWithVaryingDistance(), 10);
    draw(matFromAngles(0, 0, 100), 0, 0);  // rolled camera: walls are slanted
    EXPECT_GT(columnsWithVaryingDistance(), 10);
}

TEST_F(BlobFieldTest, PhaseStepMovesEveryTexelColumnByOne) {
    const Matrix4 m = matFromAngles(100, 20, 300);
    draw(m, 7, 1);
    static BlobGridPoint before[COLUMNS * (2 * (H / 16) + 1)];
    static uint16_t picture[W * H];
    for (int32_t i = 0; i < COLUMNS * (2 * (H / 16) + 1); ++i) before[i] = grid[i];
    for (int32_t i = 0; i < W * H; ++i) picture[i] = frame[i];
    draw(m, 8, 1);
    int32_t wrongPoints = 0, wrongPixels = 0;
    for (int32_t i = 0; i < COLUMNS * (2 * (H / 16) + 1); ++i) {
        wrongPoints += grid[i].u != before[i].u + 256 || grid[i].v != before[i].v ||
                       grid[i].s != before[i].s;
    }
    for (int32_t i = FIRST_ROW * W; i < (FIRST_ROW + BAND_ROWS) * W; ++i) {
        wrongPixels += (frame[i] & 255) != ((picture[i] + 1) & 255) || (frame[i] >> 8) != (picture[i] >> 8);
    }
    EXPECT_EQ(wrongPoints, 0);
    EXPECT_EQ(wrongPixels, 0);
}

// Every pixel of the band against the block interpolation written out with
// products instead of running sums, from the grid the call left behind; on
// the show's raster and on a narrower one.
TEST_F(BlobFieldTest, EveryPixelIsTheInterpolatedTexelAtItsLevel) {
    static uint8_t noiseTexture[256 * 256];
    static uint16_t indexShade[SHADE_TABLE_SIZE];  // entry = its own index
    uint32_t seed = 12345;
    for (uint8_t& t : noiseTexture) {
        seed = seed * 1103515245u + 12345u;
        t = static_cast<uint8_t>(seed >> 24);
    }
    for (int32_t i = 0; i < SHADE_TABLE_SIZE; ++i) indexShade[i] = static_cast<uint16_t>(i);
    const struct { int32_t w, h; Matrix4 camera; int32_t phase; uint8_t tunnel; } cases[] = {
        {W, H, matIdentity(), 0, 1},
        {W, H, matFromAngles(100, 20, 300), 77, 1},
        {W, H, matFromAngles(700, 900, 40), -5000, 0},
        {W, H, matFromAngles(30, 2000, 1500), 123456, 1},
        {320, 200, matFromAngles(100, 20, 300), 77, 1},
    };
    for (const auto& c : cases) {
        initRenderContext(c.w, c.h);
        setFrameBuffer(frame);
        const int32_t columns = c.w / 8 + 1;
        drawBlobField(c.camera, noiseTexture, indexShade, c.phase, FIRST_ROW, c.tunnel);
        int32_t wrong = 0;
        for (int32_t R = 0; R < c.h / 8 - 4; ++R) {
            for (int32_t C = 0; C < c.w / 8; ++C) {
                const BlobGridPoint& p00 = grid[R * columns + C];
                const BlobGridPoint& p01 = grid[R * columns + C + 1];
                const BlobGridPoint& p10 = grid[(R + 1) * columns + C];
                const BlobGridPoint& p11 = grid[(R + 1) * columns + C + 1];
                for (int32_t j = 0; j < 8; ++j) {
                    const int32_t uT = p00.u + j * ((p01.u - p00.u) >> 3);
                    const int32_t vT = p00.v + j * ((p01.v - p00.v) >> 3);
                    const int32_t sT = p00.s + j * ((p01.s - p00.s) >> 3);
                    const int32_t uB = p10.u + j * ((p11.u - p10.u) >> 3);
                    const int32_t sB = p10.s + j * ((p11.s - p10.s) >> 3);
                    for (int32_t i = 0; i < 8; ++i) {
                        const int32_t u = uT + i * ((uB - uT) >> 3);
                        const int32_t v = vT + i * ((p10.v - p00.v) >> 3);
                        const int32_t s = sT + i * ((sB - sT) >> 3);
                        const int32_t texel = noiseTexture[((v >> 8) & 255) * 256 + ((u >> 8) & 255)];
                        const int32_t level = s >> 11 < 32 ? s >> 11 : 32;
                        const int32_t x = 8 * C + j, y = FIRST_ROW + 8 * R + i;
                        wrong += frame[y * c.w + x] != (32 - level) * 256 + texel;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h << ", phase " << c.phase;
    }
}

TEST_F(BlobFieldTest, PaintsExactlyItsBandOfRows) {
    draw(matFromAngles(200, 50, 0), 0, 1);
    for (int32_t y = 0; y < H; ++y) {
        const bool inBand = y >= FIRST_ROW && y < FIRST_ROW + BAND_ROWS;
        int32_t painted = 0;
        for (int32_t x = 0; x < W; ++x) painted += frame[y * W + x] != BACKGROUND;
        EXPECT_EQ(painted, inBand ? W : 0) << "row " << y;
    }
}

}  // namespace

namespace {

// On a grid the field writes exactly the full draw's pixels at the grid's
// points and nothing else: the show's mosaic spacing, an offset band, a
// narrower raster, and steps that do not divide the block size.
TEST_F(BlobFieldTest, GridDrawWritesTheFullDrawsPixelsAtTheGridPointsOnly) {
    static uint16_t full[W * H];
    const struct { int32_t w, h, firstRow, rowStep, columnStep; Matrix4 camera; int32_t phase; } cases[] = {
        {W, H, FIRST_ROW, 12, 12, matFromAngles(100, 20, 300), 77},
        {W, H, 5, 7, 3, matFromAngles(30, 2000, 1500), 123456},
        {320, 200, 13, 11, 10, matFromAngles(700, 900, 40), -5000},
    };
    for (const auto& c : cases) {
        initRenderContext(c.w, c.h);
        setFrameBuffer(full);
        clearFrame(BACKGROUND);
        drawBlobField(c.camera, columnTexture, levelShade, c.phase, c.firstRow, 1);
        setFrameBuffer(frame);
        clearFrame(BACKGROUND);
        drawBlobFieldOnGrid(c.camera, columnTexture, levelShade, c.phase, c.firstRow, 1, c.rowStep, c.columnStep);
        int32_t wrong = 0, drawn = 0;
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                const bool onGrid = y % c.rowStep == 0 && x % c.columnStep == 0;
                const int32_t i = y * c.w + x;
                wrong += frame[i] != (onGrid ? full[i] : BACKGROUND);
                drawn += frame[i] != BACKGROUND;
            }
        }
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
        EXPECT_GT(drawn, 0);
    }
}

}  // namespace
