// Byte layout of the embedded mesh files, shared by their generator and the loader.
//
// Big-endian throughout: the magic, the u32 byte count of the vertex records,
// the u16 count of vertex records (an all-zero terminator record included),
// the vertex records (x, y, z signed, group), a u16 0, the u16 face count, the
// face records (corners a, b, c 0-based, colour; all signed), a u16 0.
#pragma once
#include <cstdint>

constexpr char MESH_MAGIC[] = "QZMESH3D";
constexpr int32_t MESH_MAGIC_BYTES = 8;
constexpr int32_t MESH_VERTEX_BYTES_AT = MESH_MAGIC_BYTES;          // u32
constexpr int32_t MESH_RECORD_COUNT_AT = MESH_VERTEX_BYTES_AT + 4;  // u16
constexpr int32_t MESH_VERTICES_AT = MESH_RECORD_COUNT_AT + 2;
constexpr int32_t MESH_RECORD_BYTES = 8;  // four 16-bit fields, vertex or face
constexpr int32_t MESH_GAP_BYTES = 2;     // the u16 0 after the vertex and the face records

static_assert(sizeof MESH_MAGIC == MESH_MAGIC_BYTES + 1, "the magic is eight characters");

// Offset of the u16 face count in a file whose vertex records take vertexBytes.
constexpr uint32_t meshFaceCountAt(uint32_t vertexBytes) {
    return MESH_VERTICES_AT + vertexBytes + MESH_GAP_BYTES;
}

// Texture-coordinate tables: per face, u then v of corners a, b and c, one
// byte each, with v stored mirrored (the mirror is its own inverse).
constexpr int32_t TEXCOORD_RECORD_BYTES = 6;
constexpr int32_t mirroredTexCoord(int32_t v) { return (256 - v) & 255; }
