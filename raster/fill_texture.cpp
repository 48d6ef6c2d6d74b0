// Affine-textured triangle fillers (primary and secondary texture), unclipped
// and clipped to the frame.
#include "raster/raster.h"
#include "raster/triangle_setup.h"

namespace {
using namespace raster_detail;

// Texture coordinate gradients, constant over the triangle.
struct Gradients {
    Gradient16_16 dSdx, dTdx, dSdy, dTdy;
};

// s and t of the texture walk, 16.16. The texel is read from bits 16..23 of
// each, which wrap naturally inside their 8-bit fields: carries only move
// upward, so only bits 0..23 count. On 64-bit machines both ride in one
// register: t in bits 0..23, s in bits 40..63. The 16 bits between catch t's
// carries, at most one per addition: a triangle's rows (at most 2047), one
// start offset and a span across the frame make far fewer than 2^16, so they
// never reach s; s's own carries fall off the top.
#if UINTPTR_MAX > 0xffffffffu
struct TexCoords {
    uint64_t st;
    static TexCoords of(int32_t s, int32_t t) {
        return {(static_cast<uint64_t>(static_cast<uint32_t>(s) & 0xffffffu) << 40) |
                (static_cast<uint32_t>(t) & 0xffffffu)};
    }
    void add(TexCoords d) { st += d.st; }
    uint32_t texel() const {
        return static_cast<uint32_t>((st >> 8) & 0xff00u) | static_cast<uint32_t>(st >> 56);
    }
};
#else
struct TexCoords {
    uint32_t s, t;
    static TexCoords of(int32_t s, int32_t t) { return {static_cast<uint32_t>(s), static_cast<uint32_t>(t)}; }
    void add(TexCoords d) {
        s += d.s;
        t += d.t;
    }
    uint32_t texel() const { return ((t >> 8) & 0xff00u) | ((s >> 16) & 0xffu); }
};
#endif

// Texture state carried down the left edge. The span starts at the edge's
// s, t as they are (no sub-pixel correction) and steps by the x gradients.
struct TextureWalk {
    const RasterVertex* const* v;  // sorted corners
    bool leftBend;
    Gradients g;
    TexCoords st, rowStep, pixelStep;

    // The left edge is the long edge for both halves (s, t keep running), or
    // the short edge, whose second half restarts at vertex 1.
    void startHalf(bool second, int32_t leftSlope) {
        if (second && !leftBend) return;
        const RasterVertex& start = second ? *v[1] : *v[0];
        st = TexCoords::of(start.s << 16, start.t << 16);
        // Moving one row down the edge moves leftSlope / 256 pixels in x.
        rowStep = TexCoords::of(g.dSdy + ((leftSlope * g.dSdx) >> 8), g.dTdy + ((leftSlope * g.dTdx) >> 8));
    }
    void advance() { st.add(rowStep); }
};

// Writes texels from st on.
inline void textureSpan(uint16_t* p, int32_t count, const uint16_t* texels, TexCoords st, TexCoords step) {
#pragma GCC unroll 2
    for (; count > 0; --count) {
        *p++ = texels[st.texel()];
        st.add(step);
    }
}

struct TextureRows : TextureWalk {
    uint16_t* frame;
    const uint16_t* texels;
    void row(int32_t, ptrdiff_t offset, int32_t left, int32_t right) {
        const int32_t l = left >> 8;
        const int32_t r = right >> 8;
        if (r >= l) textureSpan(frame + offset + l, r - l + 1, texels, st, pixelStep);
        advance();
    }
};

// Rows outside 0..maxY are skipped and spans are clamped to the frame's
// columns (not the clip rectangle); a span cut on the left starts with s, t
// moved on by the columns it lost.
struct TextureClippedRows : TextureWalk {
    uint16_t* frame;
    const uint16_t* texels;
    int32_t maxX, maxY;
    void row(int32_t y, ptrdiff_t offset, int32_t left, int32_t right) {
        drawRow(y, offset, left >> 8, right >> 8);
        advance();
    }
    void drawRow(int32_t y, ptrdiff_t offset, int32_t l, int32_t r) {
        if (y < 0 || y > maxY) return;
        if (l > maxX || r < 0) return;
        TexCoords spanStart = st;
        if (l < 0) {
            spanStart.add(TexCoords::of(-l * g.dSdx, -l * g.dTdx));
            l = 0;
        }
        if (r > maxX) r = maxX;
        if (r < l) return;
        textureSpan(frame + offset + l, r - l + 1, texels, spanStart, pixelStep);
    }
};

// The corners sorted by y (as pointers) and their set-up; false when nothing
// is drawn (all x or all y equal, a row count beyond the table, or zero area).
inline __attribute__((always_inline)) bool setUpTexture(const RasterTriangle& tri, const RasterVertex* v[3], Edges& e, Gradients& g) {
    const RasterVertex* p = tri.p;
    if ((p[0].x == p[1].x && p[1].x == p[2].x) || (p[0].y == p[1].y && p[1].y == p[2].y)) {
        return false;
    }
    v[0] = &p[0];
    v[1] = &p[1];
    v[2] = &p[2];
    sortByY(v[0], v[1], v[2]);
    e.x0 = v[0]->x;
    e.y0 = v[0]->y;
    e.x1 = v[1]->x;
    e.y1 = v[1]->y;
    e.x2 = v[2]->x;
    e.y2 = v[2]->y;
    if (!setUpEdges(e)) return false;

    // Twice the signed area; K carries 2^21 / den so that the products below,
    // shifted by 5, come out in 16.16.
    const int32_t den = e.d02 * (e.x0 - e.x1) + e.d01 * (e.x2 - e.x0);
    if (den == 0) return false;
    const int32_t k = areaReciprocal(den);
    const int32_t dx20 = e.x2 - e.x0;
    const int32_t dx01 = e.x0 - e.x1;
    const int32_t s0 = v[0]->s, s1 = v[1]->s, s2 = v[2]->s;
    const int32_t t0 = v[0]->t, t1 = v[1]->t, t2 = v[2]->t;
    g.dSdx = ((e.d02 * (s0 - s1) + e.d01 * (s2 - s0)) * k) >> 5;
    g.dTdx = ((e.d02 * (t0 - t1) + e.d01 * (t2 - t0)) * k) >> 5;
    g.dSdy = (((s1 - s0) * dx20 + (s2 - s0) * dx01) * k) >> 5;
    g.dTdy = (((t1 - t0) * dx20 + (t2 - t0) * dx01) * k) >> 5;
    return true;
}

void fillTextured(const RasterTriangle& tri, const Texture256* texture) {
    const RasterVertex* v[3];
    Edges e;
    Gradients g;
    if (!setUpTexture(tri, v, e, g)) return;
    TextureRows rows;
    rows.v = v;
    rows.leftBend = e.leftBend;
    rows.g = g;
    rows.pixelStep = TexCoords::of(g.dSdx, g.dTdx);
    rows.frame = renderContext.frameBuffer;
    rows.texels = texture->texels;
    walkRows(e, renderContext.stride, rows);
}

void fillTexturedClipped(const RasterTriangle& tri, const Texture256* texture) {
    const RasterVertex* v[3];
    Edges e;
    Gradients g;
    if (!setUpTexture(tri, v, e, g)) return;
    TextureClippedRows rows;
    rows.v = v;
    rows.leftBend = e.leftBend;
    rows.g = g;
    rows.pixelStep = TexCoords::of(g.dSdx, g.dTdx);
    rows.frame = renderContext.frameBuffer;
    rows.texels = texture->texels;
    rows.maxX = renderContext.maxX;
    rows.maxY = renderContext.maxY;
    walkRows(e, renderContext.stride, rows);
}

}  // namespace

void fillTexture(const RasterTriangle& tri) { fillTextured(tri, renderContext.primaryTexture); }

void fillTextureClipped(const RasterTriangle& tri) {
    fillTexturedClipped(tri, renderContext.primaryTexture);
}

void fillTextureAlt(const RasterTriangle& tri) { fillTextured(tri, renderContext.secondaryTexture); }

void fillTextureAltClipped(const RasterTriangle& tri) {
    fillTexturedClipped(tri, renderContext.secondaryTexture);
}
