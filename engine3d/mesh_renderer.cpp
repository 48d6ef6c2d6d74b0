// Solid mesh renderer: projection, face selection, depth sort and drawing.
#include "engine3d/mesh_renderer.h"

#include "base/screen_config.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"

namespace {
RenderScratch programScratch;
}  // namespace

RenderScratch* renderScratch = &programScratch;

namespace {

constexpr int32_t RAMP_TOP = COLOUR_RAMP_SIZE - 1;

const uint16_t* rampOfMaterial(int32_t colour) {
    switch (colour) {
        case 1: return RAMP_B;
        case 2: return RAMP_C;
        case 3: return RAMP_D;
        default: return RAMP_A;
    }
}

}  // namespace

void projectMeshVertices(const Mesh* mesh, const Matrix4* matrices, int32_t centreX, int32_t centreY,
                         int32_t distanceBias, int32_t shift) {
    if (!mesh->prepared) return;
    const uint32_t magnify = static_cast<uint8_t>(shift);
    const int32_t focal = screenConfig.focalLength;
    const bool envMap = renderContext.envMapEnabled != 0;
    ProjectedVertex* const projectedVertices = renderScratch->projectedVertices;
    uint16_t* const envMapCoords = renderScratch->envMapCoords;
    for (int32_t i = 1; i <= mesh->vertexCount; ++i) {
        const MeshVertex& v = mesh->vertices[i];
        const Matrix4& m = matrices[v.group];
        const Vec3i p = matApply(Vec3i{v.x, v.y, v.z}, m);
        int32_t depth = distanceBias + CAMERA_DISTANCE - (p.z << 8);
        if (depth == 0) depth = 1;
        // The focal length is positive: the quotient needs none of safeDiv's cases.
        const int32_t scale = (focal > 0 ? truncatedDiv(depth, focal) : safeDiv(depth, focal)) + 1;
        // Model +x goes to screen left and +y up.
        const int32_t offsetX = magnify < 32 ? (-p.x) << magnify : 0;
        const int32_t offsetY = magnify < 32 ? (-p.y) << magnify : 0;
        projectedVertices[i] = {centreX + safeDiv(offsetX, scale), centreY + safeDiv(offsetY, scale), p.z};
        if (envMap) {
            const Vec3i n = matApply(mesh->vertexNormals[i], m);
            const int32_t s = ((n.x >> 1) - 127) & 255;
            const int32_t t = ((n.y >> 1) - 127) & 255;
            envMapCoords[i] = static_cast<uint16_t>(s + (t << 8));
        }
    }
}

int32_t faceLight(Vec3i n) {
    const int32_t z = vecDot(n, Vec3i{0, 0, F8_ONE});
    return z <= 0 ? 0 : z >> 3;
}

int32_t selectMeshFaces(const Mesh* mesh, const Matrix4* matrices) {
    RenderContext& rc = renderContext;
    const ProjectedVertex* const projectedVertices = renderScratch->projectedVertices;
    DepthEntry* const depthList = renderScratch->depthList;
    // Each vertex's outcode once, instead of once for every face using it.
    uint8_t* const outcodes = renderScratch->vertexOutcodes;
    for (int32_t i = 1; i <= mesh->vertexCount; ++i) {
        const ProjectedVertex& p = projectedVertices[i];
        outcodes[i] = static_cast<uint8_t>(outcode(p.x, p.y, p.z));
    }
    int32_t count = 0;
    for (int32_t f = 1; f <= mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        const ProjectedVertex& a = projectedVertices[face.a];
        const ProjectedVertex& b = projectedVertices[face.b];
        const ProjectedVertex& c = projectedVertices[face.c];
        // Screen y grows downward: clockwise corners give w < 0. Faces of
        // zero area are dropped with the back faces.
        const int32_t w = (c.y - a.y) * (a.x - b.x) - (a.x - c.x) * (b.y - a.y);
        if (w >= 0) continue;
        const int32_t ca = outcodes[face.a];
        const int32_t cb = outcodes[face.b];
        const int32_t cc = outcodes[face.c];
        if ((ca & cb & cc) != 0) continue;
        uint32_t tag = static_cast<uint32_t>(f);
        if ((ca | cb | cc) != 0) tag |= DEPTH_TAG_CLIP;

        uint16_t colour;
        if (rc.fillModes[face.colour] == FILL_FLAT_SHADED) {
            const Vec3i n = matApply(face.normal, matrices[mesh->vertices[face.a].group]);
            int32_t level = faceLight(n) + 2;
            if (level > RAMP_TOP) level = RAMP_TOP;
            const uint16_t* ramp = rampOfMaterial(face.colour);
            rc.colourRamp = ramp;
            colour = ramp[level];
        } else {
            colour = rc.colourRamp[RAMP_TOP];
        }
        depthList[count].key = face.depthBias + ((a.z + b.z + c.z) >> 3);
        depthList[count].value = (tag << 16) | colour;
        ++count;
    }
    return count;
}

void sortDepthListByInsertion(int32_t count) {
    DepthEntry* const depthList = renderScratch->depthList;
    for (int32_t i = 1; i < count; ++i) {
        const DepthEntry e = depthList[i];
        int32_t j = i;
        // Only strictly greater keys move right, so equal keys keep face order.
        while (j > 0 && depthList[j - 1].key > e.key) {
            depthList[j] = depthList[j - 1];
            --j;
        }
        depthList[j] = e;
    }
}

namespace {

// Least-significant-digit radix sort: three stable counting passes of 11,
// 11 and 10 bits over the key with its sign bit flipped (so that unsigned
// order is signed order). A pass whose digit is the same for every entry
// is skipped; short lists go to the insertion sort, and keys within a short
// span to one counting pass over the span.
constexpr int32_t SHORT_LIST = 48;
constexpr int32_t DIGIT_BITS = DEPTH_SORT_DIGIT_BITS;
constexpr int32_t BUCKETS = DEPTH_SORT_BUCKETS;
constexpr int32_t PASSES = DEPTH_SORT_PASSES;

inline uint32_t digitOf(int32_t key, int32_t pass) {
    const uint32_t k = static_cast<uint32_t>(key) ^ 0x80000000u;
    return (k >> (pass * DIGIT_BITS)) & (BUCKETS - 1);
}

// One stable counting pass over key - lowest, for keys spanning at most
// RANGE_BUCKETS values.
constexpr uint32_t RANGE_BUCKETS = PASSES * BUCKETS;

void sortByKeyRange(int32_t count, int32_t lowest, uint32_t span) {
    RenderScratch& scratch = *renderScratch;
    DepthEntry* const depthList = scratch.depthList;
    uint32_t* const counts = scratch.sortCounts;
    for (uint32_t b = 0; b <= span; ++b) counts[b] = 0;
    for (int32_t i = 0; i < count; ++i) ++counts[static_cast<uint32_t>(depthList[i].key - lowest)];
    uint32_t start = 0;
    for (uint32_t b = 0; b <= span; ++b) {
        const uint32_t n = counts[b];
        counts[b] = start;
        start += n;
    }
    DepthEntry* const sorted = scratch.sortBuffer;
    for (int32_t i = 0; i < count; ++i) sorted[counts[static_cast<uint32_t>(depthList[i].key - lowest)]++] = depthList[i];
    for (int32_t i = 0; i < count; ++i) depthList[i] = sorted[i];
}

}  // namespace

void sortDepthList(int32_t count) {
    if (count < SHORT_LIST) {
        sortDepthListByInsertion(count);
        return;
    }
    RenderScratch& scratch = *renderScratch;
    DepthEntry* const depthList = scratch.depthList;
    int32_t lowest = depthList[0].key, highest = lowest;
    for (int32_t i = 1; i < count; ++i) {
        const int32_t key = depthList[i].key;
        if (key < lowest) lowest = key;
        if (key > highest) highest = key;
    }
    // The difference taken unsigned: keys far apart do not wrap into a small span.
    const uint32_t span = static_cast<uint32_t>(highest) - static_cast<uint32_t>(lowest);
    if (span < RANGE_BUCKETS) {
        sortByKeyRange(count, lowest, span);
        return;
    }
    for (uint32_t& n : scratch.sortCounts) n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = depthList[i].key;
        for (int32_t pass = 0; pass < PASSES; ++pass) ++scratch.sortCounts[pass * BUCKETS + digitOf(key, pass)];
    }
    DepthEntry* from = depthList;
    DepthEntry* to = scratch.sortBuffer;
    for (int32_t pass = 0; pass < PASSES; ++pass) {
        uint32_t* counts = scratch.sortCounts + pass * BUCKETS;
        if (counts[digitOf(from[0].key, pass)] == static_cast<uint32_t>(count)) continue;
        uint32_t start = 0;
        for (int32_t b = 0; b < BUCKETS; ++b) {
            const uint32_t n = counts[b];
            counts[b] = start;
            start += n;
        }
        for (int32_t i = 0; i < count; ++i) to[counts[digitOf(from[i].key, pass)]++] = from[i];
        DepthEntry* swap = from;
        from = to;
        to = swap;
    }
    if (from != depthList) {
        for (int32_t i = 0; i < count; ++i) depthList[i] = from[i];
    }
}

void drawDepthList(const Mesh* mesh, int32_t count) {
    RenderContext& rc = renderContext;
    RasterTriangle& tri = rc.triangle;
    const ProjectedVertex* const projectedVertices = renderScratch->projectedVertices;
    const DepthEntry* const depthList = renderScratch->depthList;
    const uint16_t* const envMapCoords = renderScratch->envMapCoords;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t value = depthList[i].value;
        const MeshFace& face = mesh->faces[(value >> 16) & 0x7fff];
        const bool envMapped = rc.envMapEnabled && rc.fillModes[face.colour] == FILL_TEXTURE_ALT;
        // Written out per corner rather than through arrays of the face's
        // fields, so that nothing goes through the stack.
        auto corner = [&](RasterVertex& r, int32_t vertex, int32_t s, int32_t t) {
            const ProjectedVertex& p = projectedVertices[vertex];
            r.x = p.x;
            r.y = p.y;
            r.z = p.z;
            if (envMapped) {
                const uint16_t st = envMapCoords[vertex];
                r.s = st & 255;
                r.t = st >> 8;
            } else {
                r.s = s;
                r.t = t;
            }
        };
        corner(tri.p[0], face.a, face.ua, face.va);
        corner(tri.p[1], face.b, face.ub, face.vb);
        corner(tri.p[2], face.c, face.uc, face.vc);
        rc.flatColour = value & 0xffff;
        rc.materialIndex = static_cast<uint16_t>(face.colour);
        if ((value >> 16) & DEPTH_TAG_CLIP) drawTriangle(&tri);
        else drawTriangleUnclipped(&tri);
    }
}

void drawMeshSolid(const Mesh* mesh, const Matrix4* matrices, int32_t centreX, int32_t centreY,
                   int32_t distanceBias, int32_t shift) {
    if (!mesh->prepared) return;
    projectMeshVertices(mesh, matrices, centreX, centreY, distanceBias, shift);
    const int32_t count = selectMeshFaces(mesh, matrices);
    sortDepthList(count);
    drawDepthList(mesh, count);
}
