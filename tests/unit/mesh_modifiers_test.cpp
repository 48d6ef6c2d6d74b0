// Scaling, moving, recolouring, table texture coordinates and appending meshes.
#include <gtest/gtest.h>

#include "embedded_assets.h"
#include "engine3d/mesh.h"
#include "mesh_fixture.h"

namespace {

// Vertices (1, -3, 5), (-1, 0, 7) in group 0 and (4, 4, -4) in group 2; one face.
void loadThreeVertices(Mesh& m) {
    // The blob's face corners count from 0, but the loaded mesh counts vertices and faces from 1,
    // so the first vertex in this list becomes m.vertices[1]. The vertex in group 2 lets a test
    // tell a selected group from the rest.
    std::vector<uint8_t> blob = makeBlob({{1, -3, 5, 0}, {-1, 0, 7, 0}, {4, 4, -4, 2}}, {{0, 1, 2, 0}});
    meshLoad(&m, blob.data());
}

std::vector<int32_t> coordinates(const Mesh& m) {
    std::vector<int32_t> out;
    // Slot 0 is not a vertex; the loaded ones fill 1 to vertexCount.
    for (int i = 1; i <= m.vertexCount; ++i) {
        out.push_back(m.vertices[i].x);
        out.push_back(m.vertices[i].y);
        out.push_back(m.vertices[i].z);
    }
    return out;
}

}  // namespace

TEST(MeshScale, FactorsAndGroupSelection) {
    struct Case {
        const char* what;
        int32_t group, factor;
        std::vector<int32_t> expected;
    };
    // Factors are in 1/256 and group -1 selects every vertex. Halving rounds down, not toward
    // zero: -3 * 128 = -384, and -384 / 256 = -1.5 becomes -2, while 5 becomes 2 and -1 stays -1.
    const Case cases[] = {
        {"256 is one", -1, 256, {1, -3, 5, -1, 0, 7, 4, 4, -4}},
        {"128 halves toward minus infinity", -1, 128, {0, -2, 2, -1, 0, 3, 2, 2, -2}},
        {"group 2 only", 2, 512, {1, -3, 5, -1, 0, 7, 8, 8, -8}},
        {"a group nobody is in", 1, 0, {1, -3, 5, -1, 0, 7, 4, 4, -4}},
    };
    Mesh& m = testMesh(0);
    for (const Case& c : cases) {
        // Scaling works in place, so without a fresh load each case would start from the result of
        // the one before.
        loadThreeVertices(m);
        meshScale(&m, c.group, c.factor);
        EXPECT_EQ(coordinates(m), c.expected) << c.what;
    }
    loadThreeVertices(m);
    meshScaleAll(&m, 768);
    EXPECT_EQ(coordinates(m), (std::vector<int32_t>{3, -9, 15, -3, 0, 21, 12, 12, -12}));
}

TEST(MeshTranslate, MovesOnlyTheSelectedGroup) {
    Mesh& m = testMesh(0);
    loadThreeVertices(m);
    meshTranslate(&m, 1, Vec3i{100, 100, 100});
    EXPECT_EQ(coordinates(m), (std::vector<int32_t>{1, -3, 5, -1, 0, 7, 4, 4, -4}));
    // The moves in this test add up because the mesh is not reloaded: z of the first vertex stays
    // 5 here and reaches 15 after the last move.
    meshTranslate(&m, 0, Vec3i{-2000, 1, 0});
    EXPECT_EQ(coordinates(m), (std::vector<int32_t>{-1999, -2, 5, -2001, 1, 7, 4, 4, -4}));
    meshTranslate(&m, -1, Vec3i{0, 0, 10});
    EXPECT_EQ(coordinates(m), (std::vector<int32_t>{-1999, -2, 15, -2001, 1, 17, 4, 4, 6}));
}

// The position operations leave meshes of 8192 vertices (the full capacity) alone.
TEST(MeshScale, SizeGuardAtTheFullCapacity) {
    Mesh& m = testMesh(1);
    for (int count : {MESH_CAPACITY - 1, MESH_CAPACITY}) {
        m.vertexCount = static_cast<uint16_t>(count);
        for (int i = 1; i <= count; ++i) m.vertices[i] = MeshVertex{10, 20, 30, 0};
        meshScale(&m, -1, 128);
        meshTranslate(&m, -1, Vec3i{1, 1, 1});
        bool changed = count < MESH_CAPACITY;
        // Below the capacity both calls act: 10 is halved to 5 and moved to 6, and 30 becomes 15
        // and then 16. The first vertex and the last are read, so a loop that stops one short
        // would show.
        EXPECT_EQ(m.vertices[1].x, changed ? 6 : 10) << count << " vertices";
        EXPECT_EQ(m.vertices[count].z, changed ? 16 : 30) << count << " vertices";
    }
}

TEST(MeshRecolour, ChangesOnlyTheGivenColour) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob = makeBlob({{0, 0, 0, 0}, {9, 0, 0, 0}, {0, 9, 0, 0}},
                                         {{0, 1, 2, 0}, {0, 1, 2, 2}, {0, 1, 2, 0}, {0, 1, 2, -1}});
    meshLoad(&m, blob.data());
    meshRecolour(&m, 0, 4);
    EXPECT_EQ(m.faces[1].colour, 4);
    EXPECT_EQ(m.faces[2].colour, 2);
    EXPECT_EQ(m.faces[3].colour, 4);
    // The file stores -1 as the 16 bits 0xFFFF; it has to be read back as a signed value.
    EXPECT_EQ(m.faces[4].colour, -1);
}

TEST(MeshSetTexCoords, TakesUAsStoredAndMirrorsV) {
    Mesh& m = testMesh(0);
    std::vector<uint8_t> blob = makeBlob({{0, 0, 0, 0}, {9, 0, 0, 0}, {0, 9, 0, 0}}, {{0, 1, 2, 0}, {2, 1, 0, 0}});
    meshLoad(&m, blob.data());
    // Each face takes six bytes, a u and v pair for corners a, b and c in turn, so two faces need
    // twelve.
    const uint8_t table[12] = {0, 0, 1, 1, 255, 255, 7, 128, 200, 100, 13, 3};
    meshSetTexCoords(&m, table);
    const MeshFace& f = m.faces[1];
    EXPECT_EQ(f.ua, 0);
    EXPECT_EQ(f.va, 0);
    EXPECT_EQ(f.ub, 1);
    EXPECT_EQ(f.vb, 255);
    EXPECT_EQ(f.uc, 255);
    // V is mirrored modulo 256: 255 becomes 1, 100 becomes 156, and 0 and 128 map to themselves.
    EXPECT_EQ(f.vc, 1);
    const MeshFace& g = m.faces[2];
    EXPECT_EQ(g.ua, 7);
    EXPECT_EQ(g.va, 128);
    EXPECT_EQ(g.ub, 200);
    EXPECT_EQ(g.vb, 156);
    EXPECT_EQ(g.uc, 13);
    EXPECT_EQ(g.vc, 253);
}

// The show's own case: the gem (93 vertices, 182 faces) onto the wheel (988, 1932).
TEST(MeshAppend, CountsGroupsIndicesAndWholeFaces) {
    Mesh& dst = testMesh(0);
    Mesh& src = testMesh(1);
    meshLoad(&dst, asset_mesh11_bin);
    meshLoad(&src, asset_mesh9_bin);
    ASSERT_EQ(dst.vertexCount, 988);
    ASSERT_EQ(src.faceCount, 182);
    // These marks are set before the append to show what travels with the data: the vertex group
    // must be replaced by the one passed in, while the face's bias and texture coordinates must
    // arrive unchanged at face 1932 + 3 = 1935.
    src.vertices[5].group = 7;
    src.faces[3].depthBias = 100;
    src.faces[3].ua = 17;
    meshAppend(&dst, &src, 1);
    ASSERT_EQ(dst.vertexCount, 1081);
    ASSERT_EQ(dst.faceCount, 2114);
    for (int i = 989; i <= 1081; ++i) {
        EXPECT_EQ(dst.vertices[i].group, 1) << i;
        EXPECT_EQ(dst.vertices[i].x, src.vertices[i - 988].x) << i;
    }
    for (int i = 1; i <= 988; ++i) ASSERT_EQ(dst.vertices[i].group, 0) << i;
    for (int f = 1933; f <= 2114; ++f) {
        const MeshFace& a = dst.faces[f];
        const MeshFace& b = src.faces[f - 1932];
        // Corners are moved up by the old vertex count, so the source's vertex 1 is found at 989.
        EXPECT_EQ(a.a, b.a + 988);
        EXPECT_EQ(a.b, b.b + 988);
        EXPECT_EQ(a.c, b.c + 988);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.vc, b.vc);
    }
    EXPECT_EQ(dst.faces[1935].depthBias, 100);
    EXPECT_EQ(dst.faces[1935].ua, 17);
    EXPECT_EQ(dst.prepared, 1);
}

// The totals must stay within the capacity: an append that would not fit
// leaves the destination as it was.
TEST(MeshAppend, AppendBeyondTheCapacityIsSkipped) {
    Mesh& dst = testMesh(0);
    Mesh& src = testMesh(1);
    meshLoad(&src, asset_mesh6_bin);  // 2040 vertices, 4080 faces
    meshLoad(&dst, asset_mesh6_bin);
    meshAppend(&dst, &src, 1);
    ASSERT_EQ(dst.faceCount, 8160);
    // The vertices alone would still fit, 4080 + 2040 = 6120, but the faces would come to 12240.
    // Both counts are checked afterwards because a refused append must not leave the vertices
    // behind without their faces.
    meshAppend(&dst, &src, 2);
    EXPECT_EQ(dst.vertexCount, 4080);
    EXPECT_EQ(dst.faceCount, 8160);
}
