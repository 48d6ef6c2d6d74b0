// Span fillers: row and span rules, texture mapping and wrap, clipping, and
// the triangles they refuse.
#include <climits>
#include <vector>

#include "raster/triangle_setup.h"
#include "raster_fixture.h"

namespace {
using namespace raster_test;

using FillerTest = RasterTest;

struct Corner {
    int32_t x, y;
};

void flatFill(Corner a, Corner b, Corner c, bool clipped) {
    if (clipped) fillFlatClipped(&a.x, &a.y, &b.x, &b.y, &c.x, &c.y);
    else fillFlat(&a.x, &a.y, &b.x, &b.y, &c.x, &c.y);
}

TEST_F(FillerTest, ReciprocalTableEntries) {
    EXPECT_EQ(reciprocalTable[0], 65536);
    EXPECT_EQ(reciprocalTable[1], 65536);
    EXPECT_EQ(reciprocalTable[3], 21845);
    EXPECT_EQ(reciprocalTable[10], 6553);
    EXPECT_EQ(reciprocalTable[2047], 32);
}

// Texture gradients scale by 2^21 / den: the table and the divide past its
// end must give the quotient truncated toward zero for either sign.
TEST_F(FillerTest, AreaReciprocalIsTheTruncatedQuotient) {
    int32_t mismatches = 0;
    for (int32_t den = 1; den <= 3 * AREA_RECIPROCAL_TABLE_SIZE; ++den) {
        if (raster_detail::areaReciprocal(den) != 2097152 / den) ++mismatches;
        if (raster_detail::areaReciprocal(-den) != 2097152 / -den) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(raster_detail::areaReciprocal(3), 699050);
    EXPECT_EQ(raster_detail::areaReciprocal(-3), -699050);
    EXPECT_EQ(raster_detail::areaReciprocal(INT_MIN), 0);
    EXPECT_EQ(raster_detail::areaReciprocal(INT_MAX), 0);
}

// (10,10), (20,10), (15,20): rows 10..19, row 10 from 10 to 20 inclusive;
// the corner order must not matter.
TEST_F(FillerTest, FlatTopTriangleRowsAndSpansInAnyCornerOrder) {
    const Corner corners[3] = {{10, 10}, {20, 10}, {15, 20}};
    const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (bool clipped : {false, true}) {
        for (const auto& o : order) {
            resetFrame();
            flatFill(corners[o[0]], corners[o[1]], corners[o[2]], clipped);
            SCOPED_TRACE(testing::Message() << "order " << o[0] << o[1] << o[2] << " clipped " << clipped);
            EXPECT_EQ(rowExtent(9), std::make_pair(-1, -1));
            EXPECT_EQ(rowExtent(10), std::make_pair(10, 20));
            // Left edge steps 127/256 per row, right edge -128/256 (floored).
            EXPECT_EQ(rowExtent(19), std::make_pair(14, 16));
            EXPECT_EQ(rowExtent(20), std::make_pair(-1, -1));
            for (int32_t y = 10; y < 20; ++y) EXPECT_NE(rowExtent(y).first, -1) << "row " << y;
            EXPECT_EQ(pixel(15, 15), FLAT);
        }
    }
}

TEST_F(FillerTest, FlatFillersWriteSortedCentredCoordinatesBack) {
    for (bool clipped : {false, true}) {
        int32_t c[6] = {15, 20, 20, 10, 10, 10};
        if (clipped) fillFlatClipped(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
        else fillFlat(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
        const int32_t expected[6] = {20 * 256 + 128, 2688, 10 * 256 + 128, 2688, 15 * 256 + 128, 5248};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], expected[i]) << "field " << i << " clipped " << clipped;
    }
}

TEST_F(FillerTest, EmptyHalvesAndDegenerateTriangles) {
    struct Case {
        Corner a, b, c;
        int32_t firstRow, lastRow;  // -1: nothing drawn
    };
    const Case cases[] = {
        {{30, 40}, {0, 80}, {60, 80}, 40, 79},    // flat bottom: no second half
        {{0, 40}, {60, 40}, {30, 80}, 40, 79},    // flat top: no first half
        {{30, 40}, {0, 60}, {50, 90}, 40, 89},    // both halves
        {{10, 50}, {90, 50}, {40, 50}, -1, -1},   // one y for all corners
        {{10, 50}, {10, 70}, {10, 90}, 50, 89},   // zero width still draws a column
    };
    for (bool clipped : {false, true}) {
        for (const Case& c : cases) {
            resetFrame();
            flatFill(c.a, c.b, c.c, clipped);
            int32_t first = -1, last = -1;
            for (int32_t y = 0; y < HEIGHT; ++y) {
                if (rowExtent(y).first < 0) continue;
                if (first < 0) first = y;
                last = y;
            }
            EXPECT_EQ(first, c.firstRow) << "corner " << c.a.x << "," << c.a.y << " clipped " << clipped;
            EXPECT_EQ(last, c.lastRow) << "corner " << c.a.x << "," << c.a.y << " clipped " << clipped;
        }
    }
    // The texture fillers refuse a triangle with one x or one y for all corners.
    const RasterTriangle flatY{{{10, 50, 0, 0, 0}, {90, 50, 0, 9, 0}, {40, 50, 0, 0, 9}}};
    const RasterTriangle flatX{{{10, 50, 0, 0, 0}, {10, 70, 0, 9, 0}, {10, 90, 0, 0, 9}}};
    for (const RasterTriangle& tri : {flatY, flatX}) {
        resetFrame();
        fillTexture(tri);
        fillTextureClipped(tri);
        fillTextureAlt(tri);
        fillTextureAltClipped(tri);
        EXPECT_EQ(drawnCount(), 0);
    }
}

TEST_F(FillerTest, SharedEdges) {
    // A horizontal edge belongs to the triangle below it.
    setFlatColour(0x1111);
    flatFill({20, 10}, {10, 20}, {30, 20}, false);
    setFlatColour(0x2222);
    flatFill({10, 20}, {30, 20}, {20, 30}, false);
    for (int32_t x = 0; x < WIDTH; ++x) {
        EXPECT_NE(pixel(x, 20), 0x1111) << x;
        EXPECT_NE(pixel(x, 19), 0x2222) << x;
    }
    EXPECT_EQ(rowExtent(20), std::make_pair(10, 30));

    // A slanted edge is drawn by both triangles: inclusive spans overlap by
    // one pixel per row and leave no gap.
    resetFrame();
    flatFill({10, 10}, {40, 10}, {10, 40}, false);
    std::vector<bool> first(WIDTH * HEIGHT);
    for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) first[i] = storage[GUARD + i] != BACKGROUND;
    resetFrame();
    flatFill({40, 10}, {40, 40}, {10, 40}, false);
    for (int32_t y = 10; y < 40; ++y) {
        int32_t overlap = 0;
        for (int32_t x = 10; x <= 40; ++x) {
            const bool a = first[y * WIDTH + x], b = drawn(x, y);
            EXPECT_TRUE(a || b) << x << "," << y;
            overlap += a && b;
        }
        EXPECT_EQ(overlap, 1) << "row " << y;
    }
}

// Right-angled 64-pixel triangles whose texture coordinates follow the screen
// one texel per pixel, so every pixel must show the texel of its own offset.
struct Shape {
    const char* name;
    Corner corner[3];  // offsets from the triangle's origin
};
const Shape SHAPES[] = {
    {"long edge left", {{0, 0}, {64, 0}, {0, 64}}},
    {"short edge left", {{64, 0}, {0, 32}, {64, 64}}},
    {"flat bottom", {{0, 0}, {64, 64}, {0, 64}}},
};

struct Mapping {
    int32_t s, t;     // texel at the origin
    bool transposed;  // s follows y and t follows x
};

RasterTriangle mappedTriangle(const Shape& shape, Corner origin, Mapping m) {
    RasterTriangle tri;
    for (int i = 0; i < 3; ++i) {
        const Corner c = shape.corner[i];
        tri.p[i] = {origin.x + c.x, origin.y + c.y, 0, m.s + (m.transposed ? c.y : c.x),
                    m.t + (m.transposed ? c.x : c.y)};
    }
    return tri;
}

uint16_t expectedTexel(int32_t x, int32_t y, Corner origin, Mapping m, bool alt) {
    const int32_t dx = x - origin.x, dy = y - origin.y;
    const int32_t s = m.s + (m.transposed ? dy : dx), t = m.t + (m.transposed ? dx : dy);
    return alt ? secondaryTexel(s, t) : primaryTexel(s, t);
}

TEST_F(FillerTest, TextureFollowsGradientsAndWrapsBothWays) {
    const Mapping mappings[] = {{0, 0, false}, {250, 250, false}, {-10, -3, false},
                                {256, 512, true}, {-200, 7, true}};
    const struct {
        void (*fill)(const RasterTriangle&);
        bool alt;
    } fillers[] = {{fillTexture, false}, {fillTextureClipped, false}, {fillTextureAlt, true},
                   {fillTextureAltClipped, true}};
    const Corner origin{100, 50};
    for (const Shape& shape : SHAPES) {
        for (const Mapping& m : mappings) {
            for (const auto& f : fillers) {
                resetFrame();
                f.fill(mappedTriangle(shape, origin, m));
                SCOPED_TRACE(testing::Message() << shape.name << " s " << m.s << " t " << m.t
                                                << " transposed " << m.transposed << " alt " << f.alt);
                int32_t mismatches = 0;
                for (int32_t y = origin.y; y < origin.y + 64; ++y) {
                    for (int32_t x = origin.x; x <= origin.x + 64; ++x) {
                        if (drawn(x, y)) mismatches += pixel(x, y) != expectedTexel(x, y, origin, m, f.alt);
                    }
                }
                EXPECT_EQ(mismatches, 0);
                EXPECT_GT(drawnCount(), 2000);
            }
        }
    }
}

// Pixels of the "long edge left" shape at origin o: row o.y + k spans
// o.x .. o.x + 64 - k.
bool inLongEdgeLeftShape(int32_t x, int32_t y, Corner o) {
    const int32_t k = y - o.y;
    return k >= 0 && k < 64 && x >= o.x && x <= o.x + 64 - k;
}

TEST_F(FillerTest, ClippedTextureSpansStartWithAdvancedCoordinates) {
    const Corner origins[] = {{-10, 50}, {-63, 0}, {370, 100}, {100, -30}, {200, 190}};
    const Mapping m{0, 0, false};
    for (const Corner& o : origins) {
        resetFrame();
        fillTextureClipped(mappedTriangle(SHAPES[0], o, m));
        SCOPED_TRACE(testing::Message() << "origin " << o.x << "," << o.y);
        int32_t wrong = 0;
        for (int32_t y = 0; y < HEIGHT; ++y) {
            for (int32_t x = 0; x < WIDTH; ++x) {
                const bool inside = inLongEdgeLeftShape(x, y, o);
                if (inside != drawn(x, y) || (inside && pixel(x, y) != expectedTexel(x, y, o, m, false))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(guardsIntact());
    }
    // The span entering at x = -10 begins at x = 0 with texel column 10.
    resetFrame();
    fillTextureClipped(mappedTriangle(SHAPES[0], {-10, 50}, m));
    EXPECT_EQ(pixel(0, 50), primaryTexel(10, 0));
}

TEST_F(FillerTest, NarrowedClipRectangleBindsOnlyTheFlatClippedFiller) {
    const int32_t xmin = 240, ymin = 0, xmax = 399, ymax = HEIGHT - 1;
    setClipRect(&xmin, &ymin, &xmax, &ymax);
    const Corner o{200, 50};
    RasterTriangle tri = mappedTriangle(SHAPES[0], o, {0, 0, false});

    flatFill({o.x, o.y}, {o.x + 64, o.y}, {o.x, o.y + 64}, true);
    int32_t leftOfClip = 0, missing = 0;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 0; x < WIDTH; ++x) {
            if (x < xmin) leftOfClip += drawn(x, y);
            else missing += inLongEdgeLeftShape(x, y, o) && !drawn(x, y);
        }
    }
    EXPECT_EQ(leftOfClip, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(drawn(xmin, o.y));

    for (auto fill : {fillTextureClipped, fillTextureAltClipped}) {
        resetFrame();
        fill(tri);
        EXPECT_TRUE(drawn(o.x, o.y));
        EXPECT_TRUE(drawn(o.x + 10, o.y + 20));
    }
}

// Row counts beyond the reciprocal table: nothing drawn by any filler, but
// the flat fillers still hand back their sorted coordinates.
TEST_F(FillerTest, TrianglesTallerThanTheSlopeTableAreNotDrawn) {
    struct Case {
        Corner a, b, c;
        bool drawnExpected;
    };
    const Case cases[] = {
        {{5, -1000}, {15, 1047}, {10, 500}, true},     // 2047 rows: the largest height
        {{5, -1000}, {15, 1048}, {10, 500}, false},  // 2048 rows
        {{5, -30000}, {300, 40000}, {200, 100}, false},
        {{5, INT32_MIN + 5}, {15, INT32_MAX - 5}, {10, 0}, false},  // height wraps negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from row " << c.a.y << " to " << c.b.y);
        resetFrame();
        Corner p0 = c.a, p1 = c.b, p2 = c.c;
        fillFlatClipped(&p0.x, &p0.y, &p1.x, &p1.y, &p2.x, &p2.y);
        EXPECT_EQ(drawnCount() > 0, c.drawnExpected);
        // Sorted by y: a, c, b.
        const Corner sorted[3] = {c.a, c.c, c.b};
        const Corner got[3] = {p0, p1, p2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].x, sorted[i].x * 256 + 128) << i;
            EXPECT_EQ(got[i].y, sorted[i].y * 256 + 128) << i;
        }

        const RasterTriangle tri{{{c.a.x, c.a.y, 0, 0, 0}, {c.b.x, c.b.y, 0, 40, 0}, {c.c.x, c.c.y, 0, 0, 40}}};
        for (auto fill : {fillTextureClipped, fillTextureAltClipped}) {
            resetFrame();
            fill(tri);
            EXPECT_EQ(drawnCount() > 0, c.drawnExpected);
        }
        EXPECT_TRUE(guardsIntact());
    }
}

}  // namespace
