// Edge set-up shared by the span fillers: sorting, edges, slopes, sides.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/fixed_point.h"
#include "raster/raster.h"

namespace raster_detail {

// Largest row count the reciprocal table can serve.
constexpr int32_t MAX_ROWS = RECIPROCAL_TABLE_SIZE - 1;

// Slope of an edge that moves dx pixels over n rows, 0 <= n <= MAX_ROWS.
// The reciprocal is truncated, and the arithmetic shift rounds
// toward minus infinity, so edges running left drift slightly further left.
inline Edge24_8 edgeSlope(int32_t dx, int32_t n) {
    return ((dx * 256) * reciprocalTable[n]) >> 16;
}

// 2^21 / den truncated toward zero, den != 0: from the table for small
// areas, where a divide would hold up the whole set-up, else by dividing.
// For den < 0 the quotient is minus the one of -den, negated branch-free.
inline int32_t areaReciprocal(int32_t den) {
    const int32_t sign = den >> 31;  // 0 or -1
    const uint32_t magnitude = (static_cast<uint32_t>(den) ^ static_cast<uint32_t>(sign)) - static_cast<uint32_t>(sign);
    if (magnitude < static_cast<uint32_t>(AREA_RECIPROCAL_TABLE_SIZE)) {
        return (areaReciprocalTable[magnitude] ^ sign) - sign;
    }
    return truncatedDiv(2097152, den);
}

// Swaps whole vertices (x, y and whatever rides along, e.g. s and t).
template <typename V>
inline void sortByY(V& a, V& b, V& c) {
    if (a.y > b.y) { V tmp = a; a = b; b = tmp; }
    if (a.y > c.y) { V tmp = a; a = c; c = tmp; }
    if (b.y > c.y) { V tmp = b; b = c; c = tmp; }
}

// The same swaps on pointers to vertices, which stay where they are.
template <typename V>
inline void sortByY(const V*& a, const V*& b, const V*& c) {
    if (a->y > b->y) { const V* tmp = a; a = b; b = tmp; }
    if (a->y > c->y) { const V* tmp = a; a = c; c = tmp; }
    if (b->y > c->y) { const V* tmp = b; b = c; c = tmp; }
}

// A triangle sorted by y (y0 <= y1 <= y2) with its edge slopes.
struct Edges {
    int32_t x0, y0, x1, y1, x2, y2;
    int32_t d01, d12, d02;  // row counts of the halves and of the long edge
    Edge24_8 s01, s12, s02;  // slopes
    bool leftBend;          // vertex 1 lies left of the long edge 0 -> 2
};

// Fills the row counts, slopes and side of a sorted triangle. Returns false
// when a row count falls outside 0..MAX_ROWS (the slope table ends there, so
// such a triangle is not drawn at all).
inline bool setUpEdges(Edges& e) {
    e.d01 = e.y1 - e.y0;
    e.d12 = e.y2 - e.y1;
    e.d02 = e.y2 - e.y0;
    // Unsigned compares also catch differences that wrapped past 2^31.
    if (static_cast<uint32_t>(e.d02) > static_cast<uint32_t>(MAX_ROWS) ||
        static_cast<uint32_t>(e.d01) > static_cast<uint32_t>(MAX_ROWS) ||
        static_cast<uint32_t>(e.d12) > static_cast<uint32_t>(MAX_ROWS)) {
        return false;
    }
    e.s01 = e.d01 > 0 ? edgeSlope(e.x1 - e.x0, e.d01) : 0;
    e.s12 = e.d12 > 0 ? edgeSlope(e.x2 - e.x1, e.d12) : 0;
    // With d02 = 0 entry 0 (65536) turns the slope into the whole x distance.
    e.s02 = edgeSlope(e.x2 - e.x0, e.d02);
    // A flat bottom decides by the bottom vertices, a flat top by the top ones,
    // anything else by comparing the slopes leaving vertex 0.
    if (e.y1 == e.y2) {
        e.leftBend = e.x1 < e.x2;
    } else if (e.y0 == e.y1) {
        e.leftBend = e.x1 < e.x0;
    } else {
        e.leftBend = e.s01 < e.s02;
    }
    return true;
}

// Walks the rows of a set-up triangle, top edge inclusive and bottom edge
// exclusive: rows y0 .. y1 - 1, then y1 .. y2 - 1; row y2 is never drawn.
// The long edge 0 -> 2 runs through both halves; the short edge runs 0 -> 1,
// then restarts at vertex 1 for 1 -> 2. Each row's positions are used first
// and advanced afterwards, so row y0 draws at the start values.
//
// Rows is a functor with
//   startHalf(bool second, int32_t leftSlope)   before each half
//   row(int32_t y, ptrdiff_t offset, int32_t left, int32_t right)
// where offset is y * stride (kept as a running sum) and left, right are the
// 24.8 edge positions of that row.
template <typename Rows>
inline void walkRows(const Edges& e, int32_t stride, Rows& rows) {
    int32_t y = e.y0;
    ptrdiff_t offset = static_cast<ptrdiff_t>(e.y0) * stride;
    int32_t left, right, leftStep, rightStep;
    if (e.leftBend) {
        left = toEdge(e.x0);  leftStep = e.s01;
        right = toEdge(e.x0); rightStep = e.s02;
    } else {
        left = toEdge(e.x0);  leftStep = e.s02;
        right = toEdge(e.x0); rightStep = e.s01;
    }
    auto walkHalf = [&](int32_t count) {
        for (int32_t n = count; n > 0; --n) {
            rows.row(y, offset, left, right);
            left += leftStep;
            right += rightStep;
            ++y;
            offset += stride;
        }
    };
    rows.startHalf(false, leftStep);
    walkHalf(e.d01);
    if (e.leftBend) {
        left = toEdge(e.x1);
        leftStep = e.s12;
    } else {
        right = toEdge(e.x1);
        rightStep = e.s12;
    }
    rows.startHalf(true, leftStep);
    walkHalf(e.d12);
}

}  // namespace raster_detail
