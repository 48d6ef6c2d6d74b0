// Flat-colour triangle fillers, unclipped and clipped.
#include "raster/raster.h"
#include "raster/triangle_setup.h"

namespace {
using namespace raster_detail;

struct Point {
    int32_t x, y;
};

// Sorts the corners by y, writes them back through the pointers as 24.8
// centre positions (later code reads them there) and sets up the edges.
bool setUpFlat(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2,
               Edges& e) {
    Point a{*x0, *y0}, b{*x1, *y1}, c{*x2, *y2};
    sortByY(a, b, c);
    *x0 = toEdge(a.x);
    *y0 = toEdge(a.y);
    *x1 = toEdge(b.x);
    *y1 = toEdge(b.y);
    *x2 = toEdge(c.x);
    *y2 = toEdge(c.y);
    e.x0 = a.x;
    e.y0 = a.y;
    e.x1 = b.x;
    e.y1 = b.y;
    e.x2 = c.x;
    e.y2 = c.y;
    return setUpEdges(e);
}

// Spans from floor(left) to floor(right), both ends inclusive; no bound tests.
struct FlatRows {
    uint16_t* frame;
    uint16_t colour;
    void startHalf(bool, int32_t) {}
    void row(int32_t, ptrdiff_t offset, int32_t left, int32_t right) {
        uint16_t* p = frame + offset + (left >> 8);
        uint16_t* const last = frame + offset + (right >> 8);
        while (p <= last) *p++ = colour;
    }
};

// Rows outside 0..maxY are skipped; a span that reaches the frame at all is
// clamped to the clip rectangle's x range.
struct FlatClippedRows {
    uint16_t* frame;
    uint16_t colour;
    int32_t maxX, maxY, clipXMin, clipXMax;
    void startHalf(bool, int32_t) {}
    void row(int32_t y, ptrdiff_t offset, int32_t left, int32_t right) {
        if (y < 0 || y > maxY) return;
        int32_t l = left >> 8;
        int32_t r = right >> 8;
        if (l > maxX || r < 0) return;
        if (l < clipXMin) l = clipXMin;
        if (r > clipXMax) r = clipXMax;
        if (r < l) return;
        uint16_t* p = frame + offset + l;
        for (int32_t n = r - l + 1; n > 0; --n) *p++ = colour;
    }
};

}  // namespace

void fillFlat(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    Edges e;
    if (!setUpFlat(x0, y0, x1, y1, x2, y2, e)) return;
    FlatRows rows{renderContext.frameBuffer, static_cast<uint16_t>(renderContext.flatColour)};
    walkRows(e, renderContext.stride, rows);
}

void fillFlatClipped(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    Edges e;
    if (!setUpFlat(x0, y0, x1, y1, x2, y2, e)) return;
    FlatClippedRows rows{renderContext.frameBuffer, static_cast<uint16_t>(renderContext.flatColour),
                         renderContext.maxX, renderContext.maxY, renderContext.clipXMin,
                         renderContext.clipXMax};
    walkRows(e, renderContext.stride, rows);
}
