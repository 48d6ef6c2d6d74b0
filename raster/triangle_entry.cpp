// Triangle entry: outcodes, trivial accept and reject, cutting at the depth
// planes, and the fill-mode dispatch to the span fillers.
#include "base/fixed_point.h"
#include "raster/raster.h"

namespace {

// A corner with its texture coordinates divided by depth (1/z in 16.16,
// s and t taken to 8 fractional bits first).
struct ClipVertex {
    RasterVertex v;
    int32_t sz, tz;
};

ClipVertex withDividedTexture(const RasterVertex& v) {
    const int32_t invZ = safeDiv(65536, v.z);
    return ClipVertex{v, ((v.s << 8) * invZ) >> 16, ((v.t << 8) * invZ) >> 16};
}

// The point where the edge from base to other crosses z = zp. x and y move
// linearly in z; s and t come back from the divided values multiplied by zp
// but shifted by 16, which leaves them about zp / (z * 256) of the original.
RasterVertex interpolate(const ClipVertex& base, const ClipVertex& other, int32_t zp) {
    const RasterVertex& p = base.v;
    const RasterVertex& q = other.v;
    const int32_t u = zp - p.z;
    const int32_t w = q.z - p.z;
    RasterVertex r;
    r.x = p.x + safeDiv(u * (q.x - p.x), w);
    r.y = p.y + safeDiv(u * (q.y - p.y), w);
    r.z = zp;
    r.s = (zp * (base.sz + safeDiv(u * (other.sz - base.sz), w))) >> 16;
    r.t = (zp * (base.tz + safeDiv(u * (other.tz - base.tz), w))) >> 16;
    return r;
}

void store(RasterTriangle* tri, const RasterVertex& a, const RasterVertex& b,
           const RasterVertex& c) {
    tri->p[0] = a;
    tri->p[1] = b;
    tri->p[2] = c;
}

}  // namespace

void drawTriangleUnclipped(RasterTriangle* tri) {
    RasterVertex* p = tri->p;
    switch (renderContext.fillModes[renderContext.materialIndex]) {
        case FILL_TEXTURE:
            fillTexture(*tri);
            break;
        case FILL_TEXTURE_ALT:
            fillTextureAlt(*tri);
            break;
        case FILL_FLAT_SHADED:
        case FILL_FLAT:
            fillFlat(&p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x, &p[2].y);
            break;
        default:  // FILL_NONE and anything unknown draw nothing
            break;
    }
}

void drawTriangleClipped(RasterTriangle* tri) {
    RasterVertex* p = tri->p;
    switch (renderContext.fillModes[renderContext.materialIndex]) {
        case FILL_TEXTURE:
            fillTextureClipped(*tri);
            break;
        case FILL_TEXTURE_ALT:
            fillTextureAltClipped(*tri);
            break;
        case FILL_FLAT_SHADED:
        case FILL_FLAT:
            fillFlatClipped(&p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x, &p[2].y);
            break;
        default:
            break;
    }
}

void drawTriangle(RasterTriangle* tri) {
    RasterVertex v[3] = {tri->p[0], tri->p[1], tri->p[2]};
    for (;;) {
        const int32_t c[3] = {outcode(v[0].x, v[0].y, v[0].z), outcode(v[1].x, v[1].y, v[1].z),
                              outcode(v[2].x, v[2].y, v[2].z)};
        if ((c[0] | c[1] | c[2]) == 0) {
            drawTriangleUnclipped(tri);
            return;
        }
        if ((c[0] & c[1] & c[2]) != 0) return;

        const ClipVertex d[3] = {withDividedTexture(v[0]), withDividedTexture(v[1]),
                                 withDividedTexture(v[2])};
        // Which corners are out (for any reason) picks the case; whether the
        // depth planes actually cut it is decided below.
        int32_t pairA = -1, pairB = -1, inside = -1, single = -1;
        if (c[1] && c[0]) {
            pairA = 0, pairB = 1, inside = 2;
        } else if (c[1] && c[2]) {
            pairA = 1, pairB = 2, inside = 0;
        } else if (c[1]) {
            single = 1;
        } else if (c[2] && c[0]) {
            pairA = 0, pairB = 2, inside = 1;
        } else if (c[2]) {
            single = 2;
        } else {
            single = 0;
        }

        const RenderContext& rc = renderContext;
        if (single < 0) {
            // Two corners beyond the same plane: pull both onto it along
            // their edges to the third corner.
            const int32_t both = c[pairA] & c[pairB];
            int32_t zp;
            if (both & OUT_ZMIN) zp = rc.zMin;
            else if (both & OUT_ZMAX) zp = rc.zMax;
            else break;
            const RasterVertex ia = interpolate(d[inside], d[pairA], zp);
            const RasterVertex ib = interpolate(d[inside], d[pairB], zp);
            v[0] = d[inside].v;
            v[1] = ia;
            v[2] = ib;
            store(tri, v[0], v[1], v[2]);
            continue;
        }

        // One corner beyond a plane: the rest is the quadrilateral J1, N1, N2,
        // J2, drawn as two triangles split along N1 - J2.
        int32_t zp;
        if (c[single] & OUT_ZMIN) zp = rc.zMin;
        else if (c[single] & OUT_ZMAX) zp = rc.zMax;
        else break;
        const int32_t n1 = (single + 1) % 3;
        const int32_t n2 = (single + 2) % 3;
        const RasterVertex j1 = interpolate(d[single], d[n1], zp);
        const RasterVertex j2 = interpolate(d[single], d[n2], zp);
        store(tri, j2, d[n1].v, d[n2].v);
        drawTriangle(tri);
        v[0] = j1;
        v[1] = d[n1].v;
        v[2] = j2;
        store(tri, v[0], v[1], v[2]);
    }
    store(tri, v[0], v[1], v[2]);
    drawTriangleClipped(tri);
}
