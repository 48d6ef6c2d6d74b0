// The mesh record, its embedded "QZMESH3D" format and the normal builders.
#pragma once
#include <cstdint>

#include "engine3d/fixed_math.h"

constexpr int32_t MESH_CAPACITY = 8192;  // vertices and faces; slot 0 unused

struct MeshVertex {
    int32_t x, y, z;
    uint16_t group;  // index of the Matrix4 that moves this vertex (0..15)
};

struct MeshFace {
    int32_t a, b, c;  // 1-based vertex indices
    int32_t colour;   // material number
    int32_t depthBias;
    int32_t ua, va, ub, vb, uc, vc;  // texture coordinates 0..255
    Vec3i normal;
};

struct Mesh {
    MeshVertex vertices[MESH_CAPACITY + 1];
    MeshFace faces[MESH_CAPACITY + 1];
    Vec3i vertexNormals[MESH_CAPACITY + 1];
    uint8_t prepared;
    uint16_t vertexCount, faceCount;
};

constexpr int32_t VERTEX_FACE_LIMIT = 21;
struct VertexFaces {
    uint8_t count;
    int32_t faces[VERTEX_FACE_LIMIT];
};
extern VertexFaces vertexFaceTable[MESH_CAPACITY + 1];

int32_t meshLoad(Mesh* mesh, const uint8_t* blob);
void meshComputeNormals(Mesh* mesh);
void meshFaceNormal(Mesh* mesh, int32_t face);
void meshMergeNormals(Mesh* mesh);
void meshBuildVertexFaces(Mesh* mesh);
void meshVertexNormals(Mesh* mesh);
void meshPlanarTexCoords(Mesh* mesh);

// Modifiers (a negative group selects every vertex).
void meshScale(Mesh* mesh, int32_t group, int32_t factor);
void meshScaleAll(Mesh* mesh, int32_t factor);
void meshTranslate(Mesh* mesh, int32_t group, Vec3i d);
void meshRecolour(Mesh* mesh, int32_t from, int32_t to);
void meshSetTexCoords(Mesh* mesh, const uint8_t* table);
void meshAppend(Mesh* dst, const Mesh* src, int32_t group);
