// Triangle entry: trivial accept and reject, the clip rectangle, cutting at
// the depth planes and the fill-mode dispatch.
#include "raster_fixture.h"

namespace {
using namespace raster_test;

using EntryTest = RasterTest;

RasterVertex at(int32_t x, int32_t y, int32_t z = 0, int32_t s = 0, int32_t t = 0) {
    return RasterVertex{x, y, z, s, t};
}

void expectCorner(const RasterVertex& v, int32_t x, int32_t y) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
}

TEST_F(EntryTest, TrivialRejectWhenAllCornersAreBeyondOneBound) {
    const RasterTriangle cases[] = {
        {{at(400, 10), at(450, 10), at(420, 60)}},                // right of clipXMax
        {{at(-5, 10), at(-50, 10), at(-20, 60)}},                 // left of clipXMin
        {{at(10, -1), at(50, -9), at(20, -60)}},                  // above
        {{at(10, 227), at(50, 300), at(20, 260)}},                // below
        {{at(10, 10, 2001), at(50, 10, 5000), at(20, 60, 9000)}}, // beyond zMax
    };
    for (int32_t mode : {FILL_TEXTURE, FILL_FLAT}) {
        setFillMode(mode, 0);
        for (const RasterTriangle& tri : cases) {
            renderContext.triangle = tri;
            drawTriangle(&renderContext.triangle);
            EXPECT_EQ(drawnCount(), 0) << tri.p[0].x << "," << tri.p[0].y;
        }
    }
}

TEST_F(EntryTest, InsideTrianglesTakeTheUnclippedFiller) {
    setTriangle(at(10, 10), at(20, 10), at(15, 20));
    drawTriangle(&renderContext.triangle);
    EXPECT_EQ(rowExtent(10), std::make_pair(10, 20));
    // The flat filler left its sorted 24.8 corners in the record.
    expectCorner(renderContext.triangle.p[2], 15 * 256 + 128, 20 * 256 + 128);
}

TEST_F(EntryTest, CornerLeftOfTheClipRectangleGoesToTheClippedFillers) {
    const int32_t xmin = 240, ymin = 0, xmax = 399, ymax = HEIGHT - 1;
    setClipRect(&xmin, &ymin, &xmax, &ymax);
    setFillMode(FILL_FLAT, 0);
    setTriangle(at(200, 50), at(300, 50), at(250, 120));
    drawTriangle(&renderContext.triangle);
    EXPECT_EQ(rowExtent(50), std::make_pair(240, 300));

    resetFrame();
    setFillMode(FILL_TEXTURE, 0);
    setTriangle(at(200, 50), at(300, 50, 0, 100), at(250, 120, 0, 50, 70));
    drawTriangle(&renderContext.triangle);
    EXPECT_EQ(rowExtent(50), std::make_pair(200, 300));
}

// z rises with x from 0 to 4000; with zMax 2000 the corner at x = 300 is cut
// off and the quadrilateral left of x = 200 is drawn as two triangles.
TEST_F(EntryTest, OneCornerBeyondZMaxIsDrawnAsTwoTriangles) {
    setTriangle(at(100, 50, 0), at(300, 50, 4000), at(100, 150, 0));
    drawTriangle(&renderContext.triangle);
    int32_t beyondPlane = 0;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 202; x < WIDTH; ++x) beyondPlane += drawn(x, y);
    }
    EXPECT_EQ(beyondPlane, 0);
    EXPECT_TRUE(drawn(110, 60));   // only in (J2, N1, N2)
    EXPECT_TRUE(drawn(150, 120));  // only in (J1, N1, J2)
    EXPECT_TRUE(drawn(199, 52));
    EXPECT_EQ(rowExtent(149).first, 100);
    // The last triangle drawn was (J1, N1, J2) = (200,100), (100,150), (200,50),
    // left sorted in 24.8 by the flat filler.
    expectCorner(renderContext.triangle.p[0], 200 * 256 + 128, 50 * 256 + 128);
    expectCorner(renderContext.triangle.p[1], 200 * 256 + 128, 100 * 256 + 128);
    expectCorner(renderContext.triangle.p[2], 100 * 256 + 128, 150 * 256 + 128);
}

// Two corners at z = -30000 are pulled onto zMin = -20000 along their edges
// to the corner at z = 0: 2/3 of the way, truncated.
TEST_F(EntryTest, TwoCornersBeyondZMinLeaveOneSmallerTriangle) {
    setFillMode(FILL_TEXTURE, 0);
    setTriangle(at(100, 50, -30000, 100, 40), at(300, 50, -30000, 200, 40), at(200, 150, 0, 50, 10));
    drawTriangle(&renderContext.triangle);
    const RasterTriangle& tri = renderContext.triangle;
    expectCorner(tri.p[0], 200, 150);
    expectCorner(tri.p[1], 134, 84);
    expectCorner(tri.p[2], 266, 84);
    EXPECT_EQ(tri.p[1].z, -20000);
    EXPECT_EQ(tri.p[2].z, -20000);
    // s, t go through 1/z and come back shifted by 16: squeezed toward 0.
    EXPECT_EQ(tri.p[1].s, -1302);
    EXPECT_EQ(tri.p[0].s, 50);
    EXPECT_EQ(rowExtent(83), std::make_pair(-1, -1));
    EXPECT_EQ(rowExtent(84), std::make_pair(134, 266));
    EXPECT_EQ(rowExtent(149).first, 199);
    EXPECT_EQ(rowExtent(150), std::make_pair(-1, -1));
}

TEST_F(EntryTest, CornersBeyondDifferentDepthPlanesAreNotDepthClipped) {
    setTriangle(at(100, 50, -30000), at(300, 50, 9000), at(200, 150, 0));
    drawTriangle(&renderContext.triangle);
    EXPECT_EQ(rowExtent(50), std::make_pair(100, 300));
    EXPECT_EQ(rowExtent(149).first, 199);
    // The clipped flat filler had the original corners.
    expectCorner(renderContext.triangle.p[0], 100 * 256 + 128, 50 * 256 + 128);
    expectCorner(renderContext.triangle.p[1], 300 * 256 + 128, 50 * 256 + 128);
    expectCorner(renderContext.triangle.p[2], 200 * 256 + 128, 150 * 256 + 128);
}

TEST_F(EntryTest, DispatchByFillModeOfTheMaterial) {
    struct Case {
        int32_t mode;
        bool drawsSomething;
        uint16_t centre;  // pixel at (40, 30)
    };
    // The triangle's s = x and t = y, so a texel shows where it came from.
    const Case cases[] = {
        {FILL_TEXTURE, true, primaryTexel(40, 30)},
        {FILL_TEXTURE_ALT, true, secondaryTexel(40, 30)},
        {FILL_FLAT_SHADED, true, FLAT},
        {FILL_FLAT, true, FLAT},
        {FILL_NONE, false, BACKGROUND},
        {3, false, BACKGROUND},
    };
    renderContext.materialIndex = 5;
    for (const Case& c : cases) {
        for (auto dispatch : {drawTriangleUnclipped, drawTriangleClipped, drawTriangle}) {
            resetFrame();
            setFillMode(FILL_NONE, 0);
            setFillMode(c.mode, 5);
            setTriangle(at(20, 20, 0, 20, 20), at(84, 20, 0, 84, 20), at(20, 84, 0, 20, 84));
            dispatch(&renderContext.triangle);
            EXPECT_EQ(pixel(40, 30), c.centre) << "mode " << c.mode;
            EXPECT_EQ(drawnCount() > 0, c.drawsSomething) << "mode " << c.mode;
        }
    }
}

}  // namespace
