// Small hand-made "QZMESH3D" blobs and a pool of static meshes for the mesh tests.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine3d/mesh.h"

struct BlobVertex {
    int16_t x, y, z;
    uint16_t group;
};
struct BlobFace {
    int16_t a, b, c, colour;  // 0-based indices, as in the file
};

// Writes a blob exactly as the file format lays it out (big-endian).
inline std::vector<uint8_t> makeBlob(const std::vector<BlobVertex>& vertices, const std::vector<BlobFace>& faces) {
    std::vector<uint8_t> out;
    auto u16 = [&](int v) {
        out.push_back(static_cast<uint8_t>((v >> 8) & 255));
        out.push_back(static_cast<uint8_t>(v & 255));
    };
    for (const char* p = "QZMESH3D"; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
    int records = static_cast<int>(vertices.size()) + 1;
    u16((8 * records) >> 16);
    u16((8 * records) & 0xFFFF);
    u16(records);
    for (const BlobVertex& v : vertices) {
        u16(v.x & 0xFFFF);
        u16(v.y & 0xFFFF);
        u16(v.z & 0xFFFF);
        u16(v.group);
    }
    for (int i = 0; i < 4; ++i) u16(0);
    u16(0);
    u16(static_cast<int>(faces.size()));
    for (const BlobFace& f : faces) {
        u16(f.a & 0xFFFF);
        u16(f.b & 0xFFFF);
        u16(f.c & 0xFFFF);
        u16(f.colour & 0xFFFF);
    }
    u16(0);
    return out;
}

// Meshes are too large for the stack.
inline Mesh& testMesh(int slot) {
    static Mesh pool[4];
    return pool[slot];
}

inline bool sameVec(const Vec3i& a, const Vec3i& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
