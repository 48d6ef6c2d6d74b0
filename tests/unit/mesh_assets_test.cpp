// The embedded meshes: file layout, counts and colours, loading within the
// capacities, outward winding, sizes after the show's scaling, and the
// neighbour pairing of the normal merge against the plain all-pairs order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "embedded_assets.h"
#include "engine3d/mesh.h"
#include "mesh_fixture.h"
#include "tests/reference/normal_merge_all_pairs.h"

namespace {

struct ShowMesh {
    const char* name;
    const uint8_t* begin;
    const uint8_t* end;
    int vertices, faces;
    int colours[4];                  // faces of colour 0..3
    const uint8_t* texCoords;        // companion table, or null
    size_t texCoordsSize;
    int32_t scale;                   // F8 factor of the show (before any append)
    int32_t maxScaledRadius;         // bound on |vertex| after that scale
};

const ShowMesh showMeshes[] = {
    {"mesh6", asset_mesh6_bin, asset_mesh6_bin_end, 2040, 4080, {4080, 0, 0, 0}, nullptr, 0, 24, 200},
    {"mesh7", asset_mesh7_bin, asset_mesh7_bin_end, 1088, 2136, {2026, 56, 54, 0}, nullptr, 0, 9, 210},
    {"mesh9", asset_mesh9_bin, asset_mesh9_bin_end, 93, 182, {112, 6, 40, 24}, nullptr, 0, 2 * 20, 150},
    {"mesh10", asset_mesh10_bin, asset_mesh10_bin_end, 432, 864, {864, 0, 0, 0}, asset_texcoords10_bin,
     asset_texcoords10_bin_size(), 39, 1300},
    {"mesh11", asset_mesh11_bin, asset_mesh11_bin_end, 988, 1932, {1638, 158, 136, 0}, asset_texcoords11_bin,
     asset_texcoords11_bin_size(), 38, 1450},
    {"mesh12", asset_mesh12_bin, asset_mesh12_bin_end, 232, 460, {460, 0, 0, 0}, nullptr, 0, 192, 600},
};

uint32_t be(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

int64_t length2(const MeshVertex& v) {
    return int64_t(v.x) * v.x + int64_t(v.y) * v.y + int64_t(v.z) * v.z;
}

int32_t isqrt64(int64_t n) {
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<int32_t>(r);
}

}  // namespace

TEST(ShowMeshes, FileLayoutCountsAndColours) {
    for (const ShowMesh& s : showMeshes) {
        SCOPED_TRACE(s.name);
        size_t size = static_cast<size_t>(s.end - s.begin);
        ASSERT_GE(size, 18u);
        EXPECT_EQ(std::memcmp(s.begin, "QZMESH3D", 8), 0);
        uint32_t vertexBytes = be(s.begin + 8, 4);
        uint32_t records = be(s.begin + 12, 2);
        EXPECT_EQ(records, uint32_t(s.vertices + 1));
        EXPECT_EQ(vertexBytes, 8 * records);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(s.begin[14 + vertexBytes - 8 + i], 0) << "terminator byte " << i;
        uint32_t faces = be(s.begin + 16 + vertexBytes, 2);
        EXPECT_EQ(faces, uint32_t(s.faces));
        EXPECT_EQ(size, 18 + vertexBytes + 8 * faces + 2);
        int colours[4] = {0, 0, 0, 0};
        for (uint32_t f = 0; f < faces; ++f) {
            uint32_t c = be(s.begin + 18 + vertexBytes + 8 * f + 6, 2);
            if (c < 4) ++colours[c];
        }
        for (int c = 0; c < 4; ++c) EXPECT_EQ(colours[c], s.colours[c]) << "colour " << c;
        if (s.texCoords) {
            EXPECT_EQ(s.texCoordsSize, 6u * s.faces);
        }
    }
}

// Every index in range, every vertex in group 0, and every solid wound so
// that (b - a) x (c - a) points outward: the signed volume is positive.
TEST(ShowMeshes, LoadWithinTheCapacitiesAndWindOutward) {
    Mesh& m = testMesh(0);
    for (const ShowMesh& s : showMeshes) {
        SCOPED_TRACE(s.name);
        m.prepared = 0;
        meshLoad(&m, s.begin);
        ASSERT_EQ(m.vertexCount, s.vertices);
        ASSERT_EQ(m.faceCount, s.faces);
        ASSERT_LE(m.vertexCount, MESH_CAPACITY);
        EXPECT_EQ(m.prepared, 1);
        int64_t volume6 = 0;
        for (int f = 1; f <= m.faceCount; ++f) {
            const MeshFace& face = m.faces[f];
            for (int32_t v : {face.a, face.b, face.c}) {
                ASSERT_TRUE(v >= 1 && v <= m.vertexCount) << "face " << f;
            }
            const MeshVertex &a = m.vertices[face.a], &b = m.vertices[face.b], &c = m.vertices[face.c];
            int64_t cx = int64_t(b.y) * c.z - int64_t(b.z) * c.y;
            int64_t cy = int64_t(b.z) * c.x - int64_t(b.x) * c.z;
            int64_t cz = int64_t(b.x) * c.y - int64_t(b.y) * c.x;
            volume6 += a.x * cx + a.y * cy + a.z * cz;
        }
        EXPECT_GT(volume6, 0);
        for (int v = 1; v <= m.vertexCount; ++v) ASSERT_EQ(m.vertices[v].group, 0) << "vertex " << v;
    }
}

// Sizes that keep every vertex well in front of the camera (2578 units away)
// once the show has scaled the mesh; the gem also orbits 2000 units out, and
// the sphere must fit inside the wheel's hole.
TEST(ShowMeshes, ScaledSizesSuitTheCamera) {
    Mesh& m = testMesh(0);
    int32_t wheelInner = 0, sphereOuter = 0;
    for (const ShowMesh& s : showMeshes) {
        SCOPED_TRACE(s.name);
        meshLoad(&m, s.begin);
        int64_t largest = 0, smallest = INT64_MAX;
        for (int v = 1; v <= m.vertexCount; ++v) {
            largest = std::max(largest, length2(m.vertices[v]));
            smallest = std::min(smallest, length2(m.vertices[v]));
        }
        int32_t outer = isqrt64(largest) * s.scale / 256;
        EXPECT_LE(outer, s.maxScaledRadius);
        if (std::strcmp(s.name, "mesh11") == 0) wheelInner = isqrt64(smallest) * s.scale / 256;
        if (std::strcmp(s.name, "mesh12") == 0) sphereOuter = outer;
        if (std::strcmp(s.name, "mesh9") == 0) {
            EXPECT_LT(2000 + outer, 2200);
        }
    }
    EXPECT_LT(sphereOuter + 50, wheelInner);
}

// The merge visits only faces that share a corner; it must give the normals
// of the plain all-pairs order bit for bit, here through the whole load
// (face normals, merge, vertex normals) of every mesh of the show.
TEST(ShowMeshes, NeighbourPairingMatchesAllPairsBitForBit) {
    Mesh& plain = testMesh(0);
    Mesh& fast = testMesh(1);
    for (const ShowMesh& s : showMeshes) {
        SCOPED_TRACE(s.name);
        meshLoad(&plain, s.begin);
        computeNormalsAllPairs(&plain);
        meshVertexNormals(&plain);
        meshLoad(&fast, s.begin);
        meshVertexNormals(&fast);
        int differing = 0;
        for (int f = 1; f <= s.faces; ++f) differing += !sameVec(plain.faces[f].normal, fast.faces[f].normal);
        for (int v = 1; v <= s.vertices; ++v) differing += !sameVec(plain.vertexNormals[v], fast.vertexNormals[v]);
        EXPECT_EQ(differing, 0);
    }
}

// Degenerate faces (a corner used twice) and faces sharing two corners in
// several ways: the neighbour lists must not drop or repeat a pair.
TEST(MeshMergeNormals, NeighbourPairingMatchesAllPairsOnDegenerateFaces) {
    std::vector<uint8_t> blob = makeBlob(
        {{0, 0, 0, 0}, {300, 0, 0, 0}, {0, 300, 0, 0}, {300, 300, 40, 0}, {0, 0, 300, 0}, {150, 150, 10, 0}},
        {{0, 1, 2, 0}, {0, 0, 1, 0}, {1, 3, 2, 0}, {2, 1, 5, 0}, {0, 1, 4, 0}, {1, 1, 2, 0}, {5, 1, 3, 0},
         {2, 3, 5, 0}, {0, 2, 5, 0}});
    Mesh& plain = testMesh(0);
    Mesh& fast = testMesh(1);
    meshLoad(&plain, blob.data());
    computeNormalsAllPairs(&plain);
    meshLoad(&fast, blob.data());
    for (int f = 1; f <= plain.faceCount; ++f) EXPECT_TRUE(sameVec(plain.faces[f].normal, fast.faces[f].normal)) << f;
}
