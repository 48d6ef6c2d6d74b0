// Face adjacency through shared corners, used to pair neighbouring faces when
// normals are merged.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"

// Faces that share a corner with the face being merged, ascending, no repeats.
extern int32_t neighbourScratch[3 * MESH_CAPACITY];

// Lists, for every vertex of the mesh, all faces that use it in ascending order.
void buildCornerFaceLists(const Mesh* mesh);
// Fills neighbourScratch with the faces after `face` that share at least one
// corner with it (from the lists of buildCornerFaceLists); returns their number.
int32_t collectLaterNeighbours(const Mesh* mesh, int32_t face);
// One step of the merge: faces a and b take the halved sum of normals when they
// share two corners and a's normal (as it was when a's pass began) is close to b's.
void mergeFacePair(Mesh* mesh, int32_t a, int32_t b, Vec3i startNormalA);
