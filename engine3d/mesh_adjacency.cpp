// Corner-to-face lists and the pairwise normal merge step.
#include "engine3d/mesh_adjacency.h"

int32_t neighbourScratch[3 * MESH_CAPACITY];

namespace {

// Compressed lists: the faces of vertex v are cornerFaces[cornerStart[v] .. cornerStart[v + 1]).
int32_t cornerStart[MESH_CAPACITY + 2];
int32_t cornerFaces[3 * MESH_CAPACITY];

int32_t sharedCorners(const MeshFace& a, const MeshFace& b) {
    int32_t corners[3] = {a.a, a.b, a.c};
    int32_t shared = 0;
    for (int32_t v : corners) {
        if (v == b.a || v == b.b || v == b.c) ++shared;
    }
    return shared;
}

// First position in [begin, end) of cornerFaces holding a face above `face`.
int32_t firstAfter(int32_t begin, int32_t end, int32_t face) {
    while (begin < end && cornerFaces[begin] <= face) ++begin;
    return begin;
}

}  // namespace

void buildCornerFaceLists(const Mesh* mesh) {
    int32_t vertexCount = mesh->vertexCount;
    for (int32_t v = 0; v <= vertexCount + 1; ++v) cornerStart[v] = 0;
    for (int32_t f = 1; f <= mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        ++cornerStart[face.a + 1];
        ++cornerStart[face.b + 1];
        ++cornerStart[face.c + 1];
    }
    for (int32_t v = 1; v <= vertexCount + 1; ++v) cornerStart[v] += cornerStart[v - 1];
    // Fill in face order, using cornerStart[v] as the write position of v, then
    // shift the starts back by one slot.
    for (int32_t f = 1; f <= mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        cornerFaces[cornerStart[face.a]++] = f;
        cornerFaces[cornerStart[face.b]++] = f;
        cornerFaces[cornerStart[face.c]++] = f;
    }
    for (int32_t v = vertexCount + 1; v >= 1; --v) cornerStart[v] = cornerStart[v - 1];
    cornerStart[0] = 0;
}

// Three-way merge of the ascending face lists of the corners; a face that
// uses two of the corners (or a corner twice) appears once.
int32_t collectLaterNeighbours(const Mesh* mesh, int32_t face) {
    const MeshFace& f = mesh->faces[face];
    int32_t corners[3] = {f.a, f.b, f.c};
    int32_t pos[3], end[3];
    for (int32_t i = 0; i < 3; ++i) {
        end[i] = cornerStart[corners[i] + 1];
        pos[i] = firstAfter(cornerStart[corners[i]], end[i], face);
    }
    int32_t count = 0;
    for (;;) {
        int32_t next = 0;
        for (int32_t i = 0; i < 3; ++i) {
            if (pos[i] < end[i] && (next == 0 || cornerFaces[pos[i]] < next)) next = cornerFaces[pos[i]];
        }
        if (next == 0) return count;
        neighbourScratch[count++] = next;
        for (int32_t i = 0; i < 3; ++i) {
            if (pos[i] < end[i] && cornerFaces[pos[i]] == next) ++pos[i];
        }
    }
}

// The dot product of two unit normals (length about 128) is about
// 64 * cos(angle); above 8 means less than about 83 degrees apart. The merged
// normal is the halved sum, not renormalised.
void mergeFacePair(Mesh* mesh, int32_t a, int32_t b, Vec3i startNormalA) {
    MeshFace& fa = mesh->faces[a];
    MeshFace& fb = mesh->faces[b];
    if (sharedCorners(fa, fb) < 2) return;
    if (vecDot(startNormalA, fb.normal) <= 8) return;
    Vec3i merged = vecScale(vecAdd(startNormalA, fb.normal), 128);
    fa.normal = merged;
    fb.normal = merged;
}
