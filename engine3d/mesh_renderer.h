// Solid mesh renderer: projection, back-face and clip-box culling, lighting,
// depth sorting and hand-over of each face to the triangle rasterizer.
#pragma once
#include <cstdint>

#include "engine3d/fixed_math.h"
#include "engine3d/mesh.h"

// Distance of the camera from the model origin, in 8 fractional bits
// (2578.75 model units). View z grows toward the viewer.
constexpr int32_t CAMERA_DISTANCE = 660160;
constexpr int32_t MESH_MATRIX_COUNT = 16;  // one Matrix4 per vertex group

// Screen x, y in pixels and view z of one vertex.
struct ProjectedVertex {
    int32_t x, y, z;
};

// One face to draw: key = depth (farthest first after sorting); value =
// (tag << 16) | RGB565 colour, tag = face index with bit 15 set when the
// face must go through the clipping entry.
struct DepthEntry {
    int32_t key;
    uint32_t value;
};
constexpr uint32_t DEPTH_TAG_CLIP = 0x8000;

// The tables named below (projectedVertices, envMapCoords, depthList) are
// those of renderScratch (engine3d/render_scratch.h).

// Projects vertices 1..vertexCount through the matrix of their group (and,
// while the environment map is on, their normals into envMapCoords). shift
// is read as an unsigned byte; 32 or more projects every offset to 0.
// Does nothing for a mesh that is not prepared.
void projectMeshVertices(const Mesh* mesh, const Matrix4* matrices, int32_t centreX, int32_t centreY,
                         int32_t distanceBias, int32_t shift);

// Light level of a rotated face normal: n.z / 8, or 0 when it faces away.
int32_t faceLight(Vec3i n);

// Culls, colours and keys faces 1..faceCount from the projected vertices and
// fills depthList in face order; returns the number of entries. Sets the
// context's colourRamp for every lit face it keeps.
int32_t selectMeshFaces(const Mesh* mesh, const Matrix4* matrices);

// Stable ascending sort of the first count entries of depthList by signed key.
void sortDepthList(int32_t count);
// The same order by plain insertion sort (reference for the faster sort).
void sortDepthListByInsertion(int32_t count);

// Hands the first count entries of depthList, in order, to the rasterizer.
void drawDepthList(const Mesh* mesh, int32_t count);

// The whole pipeline for one mesh; nothing when the mesh is not prepared.
// matrices holds MESH_MATRIX_COUNT entries, indexed by vertex group.
void drawMeshSolid(const Mesh* mesh, const Matrix4* matrices, int32_t centreX, int32_t centreY,
                   int32_t distanceBias, int32_t shift);
