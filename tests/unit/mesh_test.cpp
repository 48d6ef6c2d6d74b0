// Mesh loading, face normals and their merge, the vertex-to-face table,
// vertex normals and planar texture coordinates, on small hand-made blobs.
#include <gtest/gtest.h>

#include "engine3d/mesh.h"
#include "mesh_fixture.h"

namespace {

::testing::AssertionResult vecIs(const Vec3i& v, int32_t x, int32_t y, int32_t z) {
    if (v.x == x && v.y == y && v.z == z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") instead of (" << x << ", "
                                         << y << ", " << z << ")";
}

// n triangles fanned around vertex 0 in the plane z = 0, wound toward +z.
std::vector<uint8_t> flatFan(int n) {
    std::vector<BlobVertex> v{{0, 0, 0, 0}};
    std::vector<BlobFace> f;
    for (int i = 0; i <= n; ++i) v.push_back({static_cast<int16_t>(100 + 10 * i), static_cast<int16_t>(10 * i), 0, 0});
    for (int i = 0; i < n; ++i) f.push_back({0, static_cast<int16_t>(1 + i), static_cast<int16_t>(2 + i), 0});
    return makeBlob(v, f);
}

}  // namespace

TEST(MeshLoad, EmptyBlobLeavesAnEmptyMeshAndThePreparedFlagAsItWas) {
    std::vector<uint8_t> blob = makeBlob({}, {});
    Mesh& m = testMesh(0);
    for (uint8_t before : {0, 1}) {
        m.prepared = before;
        m.vertexCount = 7;
        m.faceCount = 7;
        EXPECT_EQ(meshLoad(&m, blob.data()), 1);
        EXPECT_EQ(m.vertexCount, 0);
        EXPECT_EQ(m.faceCount, 0);
        EXPECT_EQ(m.prepared, before);
    }
}

TEST(MeshLoad, ReadsSignedBigEndianRecordsAndMakesIndicesOneBased) {
    std::vector<uint8_t> blob = makeBlob({{-5, 300, -32768, 3}, {1000, 0, 0, 0}, {0, 1000, 2, 0}, {7, 7, 7, 0}},
                                         {{0, 1, 2, -2}, {3, 2, 1, 4}});
    Mesh& m = testMesh(0);
    m.faces[1].depthBias = 55;
    m.faces[2].depthBias = -1;
    meshLoad(&m, blob.data());
    ASSERT_EQ(m.vertexCount, 4);
    ASSERT_EQ(m.faceCount, 2);
    EXPECT_EQ(m.vertices[1].x, -5);
    EXPECT_EQ(m.vertices[1].y, 300);
    EXPECT_EQ(m.vertices[1].z, -32768);
    EXPECT_EQ(m.vertices[1].group, 3);
    EXPECT_EQ(m.vertices[4].x, 7);
    const MeshFace& f1 = m.faces[1];
    const MeshFace& f2 = m.faces[2];
    EXPECT_EQ(f1.a, 1);
    EXPECT_EQ(f1.b, 2);
    EXPECT_EQ(f1.c, 3);
    EXPECT_EQ(f1.colour, -2);
    EXPECT_EQ(f2.a, 4);
    EXPECT_EQ(f2.c, 2);
    EXPECT_EQ(f2.colour, 4);
    EXPECT_EQ(f1.depthBias, 0);
    EXPECT_EQ(f2.depthBias, 0);
    EXPECT_EQ(m.prepared, 1);
}

TEST(MeshFaceNormal, LargeSmallAndDegenerateFaces) {
    struct Case {
        const char* what;
        BlobVertex a, b, c;
        Vec3i normal;
    };
    const Case cases[] = {
        // cross (0, 0, 10000) >> 3 normalises to 128, clamped to 127
        {"large face toward +z", {0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 127}},
        {"reversed winding", {0, 0, 0, 0}, {0, 100, 0, 0}, {100, 0, 0, 0}, {0, 0, -128}},
        // cross (0, -2, 6): reduced (0, -1, 0) is too short, so the unreduced
        // cross << 8 is normalised: (0, -512, 1536) / 1619
        {"small face keeps its direction", {0, 0, 0, 0}, {2, 0, 0, 0}, {0, 3, 1, 0}, {0, -80, 127}},
        // cross (0, -114, 3) reduces to (0, -15, 0), length 15: still small, so
        // (0, -114, 3) << 8 is normalised
        {"reduced length 15 is small", {0, 0, 0, 0}, {3, 0, 0, 0}, {0, 1, 38, 0}, {0, -128, 6}},
        // cross (0, -114, 48) reduces to (0, -15, 6), length 16: normalised as reduced
        {"reduced length 16 is not", {0, 0, 0, 0}, {3, 0, 0, 0}, {0, 16, 38, 0}, {0, -128, 96}},
        {"coincident corners", {5, 5, 5, 0}, {5, 5, 5, 0}, {5, 5, 5, 0}, {0, 0, 0}},
        {"corners on a line", {0, 0, 0, 0}, {10, 10, 10, 0}, {20, 20, 20, 0}, {0, 0, 0}},
    };
    Mesh& m = testMesh(0);
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = makeBlob({c.a, c.b, c.c}, {{0, 1, 2, 0}});
        meshLoad(&m, blob.data());
        EXPECT_TRUE(vecIs(m.faces[1].normal, c.normal.x, c.normal.y, c.normal.z)) << c.what;
    }
}

TEST(MeshMergeNormals, FlatNeighboursAgreeRightAnglesAndCornerNeighboursStayApart) {
    Mesh& m = testMesh(0);
    // Two triangles of one square folded slightly along its diagonal.
    std::vector<uint8_t> coplanar =
        makeBlob({{0, 0, 0, 0}, {300, 0, 0, 0}, {300, 300, 0, 0}, {0, 300, 50, 0}}, {{0, 1, 2, 0}, {0, 2, 3, 0}});
    meshLoad(&m, coplanar.data());
    EXPECT_TRUE(sameVec(m.faces[1].normal, m.faces[2].normal));

    // A floor and a wall meeting along the x axis: the dot product is 0.
    std::vector<uint8_t> corner =
        makeBlob({{0, 0, 0, 0}, {300, 0, 0, 0}, {0, 300, 0, 0}, {0, 0, 300, 0}}, {{0, 1, 2, 0}, {1, 0, 3, 0}});
    meshLoad(&m, corner.data());
    EXPECT_TRUE(vecIs(m.faces[1].normal, 0, 0, 127));
    EXPECT_TRUE(vecIs(m.faces[2].normal, 0, 127, 0));

    // Sharing one corner is not enough, however close the normals.
    std::vector<uint8_t> touching = makeBlob(
        {{0, 0, 0, 0}, {300, 0, 0, 0}, {0, 300, 0, 0}, {-300, 0, 30, 0}, {0, -300, 0, 0}}, {{0, 1, 2, 0}, {0, 3, 4, 0}});
    meshLoad(&m, touching.data());
    EXPECT_FALSE(sameVec(m.faces[1].normal, m.faces[2].normal));
}

// A floor (normal (0, 0, 127)) and a face hinged on its edge 0-1, steep
// enough that the dot product of the normals is 9 (merged) or 8 (kept).
TEST(MeshMergeNormals, NeighboursMergeOnlyAboveADotProductOf8) {
    struct Case {
        int16_t y, z;  // the hinged face's far corner (0, y, z)
        Vec3i floor, hinged;
    };
    const Case cases[] = {
        {-32, 389, {0, 63, 73}, {0, 63, 73}},   // (0, 127, 20): dot 9, halved sum
        {-29, 390, {0, 0, 127}, {0, 127, 18}},  // dot 8: each keeps its own
    };
    Mesh& m = testMesh(0);
    for (const Case& c : cases) {
        std::vector<uint8_t> blob =
            makeBlob({{0, 0, 0, 0}, {400, 0, 0, 0}, {0, 400, 0, 0}, {0, c.y, c.z, 0}}, {{0, 1, 2, 0}, {0, 3, 1, 0}});
        meshLoad(&m, blob.data());
        EXPECT_TRUE(sameVec(m.faces[1].normal, c.floor)) << c.y << ", " << c.z;
        EXPECT_TRUE(sameVec(m.faces[2].normal, c.hinged)) << c.y << ", " << c.z;
    }
}

// Three faces hinged on the edge 0-1, with unmerged normals n1 = (0, 0, 127),
// n2 = (0, -89, 127) and n3 = (0, 89, 127). Face 1's pass merges it with face
// 2 ((0, -45, 127) for both), then with face 3 from n1 again, not from the
// merged value: (0, 44, 127) for faces 1 and 3. Face 2's pass then merges the
// current normals of faces 2 and 3 into (0, -1, 127).
TEST(MeshMergeNormals, PairOrderAndTheStartNormalOfEachPassShapeTheResult) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob =
        makeBlob({{0, 0, 0, 0}, {400, 0, 0, 0}, {0, 400, 0, 0}, {0, 400, 150, 0}, {0, 400, -150, 0}},
                 {{0, 1, 2, 0}, {0, 1, 3, 0}, {0, 1, 4, 0}});
    meshLoad(&m, blob.data());
    EXPECT_TRUE(vecIs(m.faces[1].normal, 0, 44, 127));
    EXPECT_TRUE(vecIs(m.faces[2].normal, 0, -1, 127));
    EXPECT_TRUE(vecIs(m.faces[3].normal, 0, -1, 127));
}

TEST(MeshVertexNormals, VertexOfTwentyFiveFacesCountsEveryFace) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob = flatFan(25);
    meshLoad(&m, blob.data());
    meshVertexNormals(&m);
    const VertexFaces& centre = vertexFaceTable[1];
    ASSERT_EQ(centre.count, VERTEX_FACE_LIMIT);
    for (int i = 0; i < VERTEX_FACE_LIMIT; ++i) EXPECT_EQ(centre.faces[i], i + 1);
    // (127, 127, 0) + 25 * (0, 0, 127) normalises to (10, 10, 127); with only
    // the 21 listed faces it would be (12, 12, 127).
    EXPECT_TRUE(vecIs(m.vertexNormals[1], 10, 10, 127));
    // A rim vertex of two faces: (127, 127, 254) / 311.
    EXPECT_TRUE(vecIs(m.vertexNormals[3], 104, 104, 127));
}

TEST(MeshVertexNormals, UnusedVertexKeepsTheUnnormalisedStart) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob = makeBlob({{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {9, 9, 9, 0}}, {{0, 1, 2, 0}});
    meshLoad(&m, blob.data());
    meshVertexNormals(&m);
    EXPECT_TRUE(vecIs(m.vertexNormals[4], 127, 127, 0));
    // (127, 127, 0) + (0, 0, 127) has length 219: every component clamps to 127.
    EXPECT_TRUE(vecIs(m.vertexNormals[1], 127, 127, 127));
}

TEST(MeshPlanarTexCoords, SixteenUnitsPerTexelWrappingBothWays) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob = makeBlob({{-16, 0, -1, 0}, {4128, 5, 16, 0}, {15, -7, 4095, 0}}, {{0, 1, 2, 0}});
    meshLoad(&m, blob.data());
    const MeshFace& f = m.faces[1];
    EXPECT_EQ(f.ua, 255);  // -16 >> 4 = -1
    EXPECT_EQ(f.va, 255);  // -1 >> 4 = -1
    EXPECT_EQ(f.ub, 2);    // 258 wraps
    EXPECT_EQ(f.vb, 1);
    EXPECT_EQ(f.uc, 0);
    EXPECT_EQ(f.vc, 255);
}
