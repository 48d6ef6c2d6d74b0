// The normal merge over every pair of faces in ascending order: the plain
// form of the merge, which the program's neighbour pairing must reproduce
// bit for bit. Shared by the tests and the benchmarks.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"
#include "engine3d/mesh_adjacency.h"

inline void mergeNormalsAllPairs(Mesh* mesh) {
    const int32_t faceCount = mesh->faceCount;
    for (int32_t a = 1; a < faceCount; ++a) {
        const Vec3i na = mesh->faces[a].normal;
        for (int32_t b = a + 1; b <= faceCount; ++b) mergeFacePair(mesh, a, b, na);
    }
}

// Face normals built afresh from the vertices, then merged over all pairs:
// what meshComputeNormals gives when the merge visits every pair.
inline void computeNormalsAllPairs(Mesh* mesh) {
    for (int32_t f = 1; f <= mesh->faceCount; ++f) meshFaceNormal(mesh, f);
    mergeNormalsAllPairs(mesh);
}
