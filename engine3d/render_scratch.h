// The working tables the mesh renderer and the blob field rewrite on every draw.
#pragma once
#include <cstdint>

#include "engine3d/blob_field.h"
#include "engine3d/mesh.h"
#include "engine3d/mesh_renderer.h"

// Digits of the depth sort: three counting passes over 11-bit digits.
constexpr int32_t DEPTH_SORT_PASSES = 3;
constexpr int32_t DEPTH_SORT_DIGIT_BITS = 11;
constexpr int32_t DEPTH_SORT_BUCKETS = 1 << DEPTH_SORT_DIGIT_BITS;

// Nothing here outlives a draw call. Entry 0 of the per-vertex tables stays
// unused (vertices count from 1).
struct RenderScratch {
    ProjectedVertex projectedVertices[MESH_CAPACITY + 1];
    uint16_t envMapCoords[MESH_CAPACITY + 1];  // s in the low byte, t in the high
    uint8_t vertexOutcodes[MESH_CAPACITY + 1];  // of the projected vertices
    DepthEntry depthList[MESH_CAPACITY];
    DepthEntry sortBuffer[MESH_CAPACITY];  // the depth sort's other half
    // DEPTH_SORT_BUCKETS per pass, or all of them for the one pass over a
    // short key span.
    uint32_t sortCounts[DEPTH_SORT_PASSES * DEPTH_SORT_BUCKETS];
    BlobGridPoint blobGrid[BLOB_GRID_CAPACITY];
};

// The renderers work through this pointer; it starts at a static table of
// the program's own and may be pointed at any other RenderScratch.
extern RenderScratch* renderScratch;
