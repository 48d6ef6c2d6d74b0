// Random triangles, far beyond the frame, through both depth planes and in
// every fill mode: nothing may be written outside the frame.
#include <random>

#include "raster_fixture.h"

namespace {
using namespace raster_test;

using RandomTriangleTest = RasterTest;

class Random {
public:
    explicit Random(uint32_t seed) : rng_(seed) {}
    int32_t in(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

private:
    std::mt19937 rng_;
};

enum class Spread {
    InFrame,    // inside the frame, so mostly cut by the depth planes alone
    NearFrame,  // a few hundred pixels beyond every side
    Tall,       // x near the frame, y over tens of thousands of rows
    Far,        // anywhere within +-100000
};

RasterVertex randomCorner(Random& r, Spread spread) {
    RasterVertex v;
    switch (spread) {
        case Spread::InFrame:
            v.x = r.in(0, WIDTH - 1);
            v.y = r.in(0, HEIGHT - 1);
            break;
        case Spread::NearFrame:
            v.x = r.in(-300, WIDTH + 300);
            v.y = r.in(-300, HEIGHT + 300);
            break;
        case Spread::Tall:
            v.x = r.in(-300, WIDTH + 300);
            v.y = r.in(-40000, 40000);
            break;
        case Spread::Far:
            v.x = r.in(-100000, 100000);
            v.y = r.in(-100000, 100000);
            break;
    }
    v.z = r.in(-30000, 6000);  // zMin -20000 and zMax 2000 lie inside
    v.s = r.in(-2000, 2000);
    v.t = r.in(-2000, 2000);
    return v;
}

Spread spreadOf(int32_t i) {
    switch (i % 5) {
        case 0: return Spread::InFrame;
        case 1:
        case 2: return Spread::NearFrame;
        case 3: return Spread::Tall;
        default: return Spread::Far;
    }
}

void randomClipRect(Random& r) {
    const int32_t xmin = r.in(0, WIDTH - 1), ymin = r.in(0, HEIGHT - 1);
    const int32_t xmax = r.in(xmin, WIDTH - 1), ymax = r.in(ymin, HEIGHT - 1);
    setClipRect(&xmin, &ymin, &xmax, &ymax);
}

TEST_F(RandomTriangleTest, DrawTriangleNeverWritesOutsideTheFrame) {
    Random r(0x5eed1);
    const int32_t modes[] = {FILL_TEXTURE, FILL_TEXTURE_ALT, FILL_FLAT_SHADED, FILL_FLAT, FILL_NONE};
    for (int32_t m = 0; m < MATERIAL_COUNT; ++m) setFillMode(modes[m % 5], m);
    int32_t drawingRounds = 0;
    for (int32_t i = 0; i < 12000; ++i) {
        if (i % 500 == 0) {
            // Mostly the whole raster, as in the show, sometimes a smaller box.
            if (r.in(0, 2) == 0) randomClipRect(r);
            else initRenderContext(WIDTH, HEIGHT);
            drawingRounds += drawnCount() > 0;
            resetFrame();
        }
        renderContext.materialIndex = static_cast<uint16_t>(r.in(0, MATERIAL_COUNT - 1));
        setFlatColour(static_cast<uint32_t>(r.in(0, 0xffff)));
        const Spread spread = spreadOf(i);
        setTriangle(randomCorner(r, spread), randomCorner(r, spread), randomCorner(r, spread));
        drawTriangle(&renderContext.triangle);
        ASSERT_TRUE(i % 100 != 99 || guardsIntact()) << "after triangle " << i;
    }
    EXPECT_TRUE(guardsIntact());
    EXPECT_GT(drawingRounds, 20);
}

// The clipped fillers called directly: frame rows only, flat spans inside the
// clip rectangle's columns, textured spans inside the frame's.
TEST_F(RandomTriangleTest, ClippedFillersKeepToTheirColumns) {
    Random r(0x5eed2);
    const int32_t xmin = 100, ymin = 50, xmax = 299, ymax = 150;
    setClipRect(&xmin, &ymin, &xmax, &ymax);
    int32_t flatOutsideColumns = 0, flatDrawn = 0;
    for (int32_t i = 0; i < 6000; ++i) {
        const Spread spread = spreadOf(i);
        RasterTriangle tri{{randomCorner(r, spread), randomCorner(r, spread), randomCorner(r, spread)}};
        RasterVertex* p = tri.p;
        switch (i % 3) {
            case 0:
                resetFrame();
                fillFlatClipped(&p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x, &p[2].y);
                flatDrawn += drawnCount() > 0;
                for (int32_t y = 0; y < HEIGHT; ++y) {
                    for (int32_t x = 0; x < WIDTH; ++x) {
                        if (x < xmin || x > xmax) flatOutsideColumns += drawn(x, y);
                    }
                }
                break;
            case 1: fillTextureClipped(tri); break;
            default: fillTextureAltClipped(tri); break;
        }
    }
    EXPECT_GT(flatDrawn, 100);
    EXPECT_EQ(flatOutsideColumns, 0);
    EXPECT_TRUE(guardsIntact());
}

}  // namespace
