// Mesh renderer: projection, culling, colours and keys, depth order, and the
// texture coordinates handed to the rasterizer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine3d/mesh_renderer.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"

namespace {

constexpr int32_t W = 400, H = 227;
// No ramp entry set up below has this value, so a pixel that still holds it was not drawn.
constexpr uint16_t BACKGROUND = 0x0001;
uint16_t frame[W * H];
// A ramp that belongs to no material, so its colours show that a face used the ramp that was
// current beforehand.
uint16_t otherRamp[COLOUR_RAMP_SIZE];
Mesh mesh;
Matrix4 matrices[MESH_MATRIX_COUNT];

// With shift 2, identity matrices and z = 0 the projection divides by 2116,
// so model x = -529 X lands exactly X pixels right of the centre.
constexpr int32_t UNIT = 529;
// The point that a vertex on the view axis projects to; the tests give positions as offsets from
// it.
constexpr int32_t CX = 200, CY = 100;

// Builds small meshes by hand in pixel offsets and runs them through the renderer. The mesh,
// matrices and frame are shared by all tests, as is the renderer's own state, so SetUp has to
// restore whatever a test may have changed.
class MeshRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildReciprocalTable();
        initRenderContext(W, H);
        // clearFrame takes no buffer argument, so the frame must be attached before it is cleared.
        setFrameBuffer(frame);
        clearFrame(BACKGROUND);
        setEnvMapEnabled(0);
        for (int32_t m = 0; m < MATERIAL_COUNT; ++m) setFillMode(FILL_FLAT, m);
        // The leading hex digit names the ramp and the rest the entry, so a wrong pixel can be
        // read directly: 0x2011 is entry 17 of RAMP_B.
        for (int32_t i = 0; i < COLOUR_RAMP_SIZE; ++i) {
            RAMP_A[i] = static_cast<uint16_t>(0x1000 + i);
            RAMP_B[i] = static_cast<uint16_t>(0x2000 + i);
            RAMP_C[i] = static_cast<uint16_t>(0x3000 + i);
            RAMP_D[i] = static_cast<uint16_t>(0x4000 + i);
            otherRamp[i] = static_cast<uint16_t>(0x5000 + i);
        }
        setColourRamp(otherRamp);
        for (Matrix4& m : matrices) m = matIdentity();
        mesh.vertexCount = 0;
        mesh.faceCount = 0;
        // Set by hand because these meshes do not come from meshLoad; the helpers below supply the
        // normals themselves.
        mesh.prepared = 1;
    }

    // A vertex that projects to screen (CX + X, CY + Y) at view depth z.
    static int32_t addScreenVertex(int32_t X, int32_t Y, int32_t z = 0) {
        const int32_t i = ++mesh.vertexCount;
        // The projection mirrors both axes, hence the minus signs. For X = 40 the model x is
        // -21160; times 4 for shift 2 and divided by 2116 that gives 40 pixels right of the
        // centre. The division depends on depth, so a vertex with larger z lands further from the
        // centre than X and Y say.
        mesh.vertices[i] = MeshVertex{-UNIT * X, -UNIT * Y, z, 0};
        mesh.vertexNormals[i] = Vec3i{0, 0, 127};
        return i;
    }
    static int32_t addFace(int32_t a, int32_t b, int32_t c, int32_t colour, Vec3i normal = {0, 0, 127}) {
        const int32_t f = ++mesh.faceCount;
        // Value-initialised, so the depth bias and texture coordinates are zero unless a test sets
        // them.
        MeshFace face{};
        face.a = a;
        face.b = b;
        face.c = c;
        face.colour = colour;
        face.normal = normal;
        mesh.faces[f] = face;
        return f;
    }
    // A clockwise screen triangle with corners (X, Y), (X + size, Y), (X, Y + size).
    static int32_t addScreenTriangle(int32_t X, int32_t Y, int32_t size, int32_t colour, int32_t z = 0) {
        const int32_t a = addScreenVertex(X, Y, z);
        const int32_t b = addScreenVertex(X + size, Y, z);
        const int32_t c = addScreenVertex(X, Y + size, z);
        return addFace(a, b, c, colour);
    }
    static void draw() { drawMeshSolid(&mesh, matrices, CX, CY, 0, 2); }
    static uint16_t pixel(int32_t x, int32_t y) { return frame[y * W + x]; }
    // Stops before sorting and drawing, so that a test can read the depth list. The projection has
    // to come first, since selection works on the projected vertices. Returns the number of faces
    // kept.
    static int32_t select() {
        projectMeshVertices(&mesh, matrices, CX, CY, 0, 2);
        return selectMeshFaces(&mesh, matrices);
    }
};

TEST_F(MeshRendererTest, UnpreparedMeshIsNotTouched) {
    addScreenTriangle(0, 0, 40, 0);
    mesh.prepared = 0;
    // A marker that no projection in this test would produce; it survives only if the projection
    // step is skipped too, not just the drawing.
    renderScratch->projectedVertices[1] = {-7, -7, -7};
    draw();
    EXPECT_EQ(renderScratch->projectedVertices[1].x, -7);
    EXPECT_EQ(renderScratch->projectedVertices[1].z, -7);
    for (uint16_t p : frame) ASSERT_EQ(p, BACKGROUND);
}

TEST_F(MeshRendererTest, ProjectionScalesByShiftAndDepth) {
    mesh.vertices[1] = {100, 0, 0, 0};
    mesh.vertices[2] = {10000, 0, 0, 0};
    mesh.vertices[3] = {0, 10000, 0, 0};
    mesh.vertices[4] = {10000, 0, 1000, 0};  // nearer: D = 660160 - 256000
    mesh.vertexCount = 4;
    struct Case {
        int32_t shift;
        ProjectedVertex expected[4];
    };
    // Offsets are cut toward zero: 10000 * 4 / 2116 is 18.9 and gives 18. Only the low byte of the
    // shift counts, so 258 acts as 2. Shifts of 32 and more put every vertex on the centre, yet
    // its depth is still passed on.
    const Case cases[] = {
        {2, {{CX, CY, 0}, {CX - 18, CY, 0}, {CX, CY - 18, 0}, {CX - 30, CY, 1000}}},
        {2 + 256, {{CX, CY, 0}, {CX - 18, CY, 0}, {CX, CY - 18, 0}, {CX - 30, CY, 1000}}},  // a byte
        {0, {{CX, CY, 0}, {CX - 4, CY, 0}, {CX, CY - 4, 0}, {CX - 7, CY, 1000}}},
        {32, {{CX, CY, 0}, {CX, CY, 0}, {CX, CY, 0}, {CX, CY, 1000}}},
        {255, {{CX, CY, 0}, {CX, CY, 0}, {CX, CY, 0}, {CX, CY, 1000}}},
        {-1, {{CX, CY, 0}, {CX, CY, 0}, {CX, CY, 0}, {CX, CY, 1000}}},  // 255 as a byte
    };
    for (const Case& c : cases) {
        projectMeshVertices(&mesh, matrices, CX, CY, 0, c.shift);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(renderScratch->projectedVertices[i + 1].x, c.expected[i].x) << "shift " << c.shift << " vertex " << i + 1;
            EXPECT_EQ(renderScratch->projectedVertices[i + 1].y, c.expected[i].y) << "shift " << c.shift << " vertex " << i + 1;
            EXPECT_EQ(renderScratch->projectedVertices[i + 1].z, c.expected[i].z) << "shift " << c.shift << " vertex " << i + 1;
        }
    }
    // Each vertex takes the matrix of its group.
    matrices[3].at(0, 0) = 512;
    // The 512 in matrix 3 doubles x, as matrix entries are in 1/256: 10000 * 2 * 4 = 80000. Vertex
    // 1 stays in group 0 and must not move.
    mesh.vertices[2].group = 3;
    projectMeshVertices(&mesh, matrices, CX, CY, 0, 2);
    EXPECT_EQ(renderScratch->projectedVertices[2].x, CX - 37);  // -80000 / 2116
    EXPECT_EQ(renderScratch->projectedVertices[1].x, CX);
}

TEST_F(MeshRendererTest, EnvironmentCoordinatesFromRotatedNormalsOnlyWhenEnabled) {
    addScreenVertex(0, 0);
    addScreenVertex(1, 0);
    mesh.vertexNormals[1] = {127, 127, 0};
    mesh.vertexNormals[2] = {-128, 0, 0};
    // A marker in both slots shows that the first projection, with the map disabled, writes no
    // coordinates.
    renderScratch->envMapCoords[1] = renderScratch->envMapCoords[2] = 0x7777;
    projectMeshVertices(&mesh, matrices, CX, CY, 0, 2);
    EXPECT_EQ(renderScratch->envMapCoords[1], 0x7777);
    setEnvMapEnabled(1);
    projectMeshVertices(&mesh, matrices, CX, CY, 0, 2);
    EXPECT_EQ(renderScratch->envMapCoords[1], (192 << 8) | 192);  // (63 - 127) & 255 in both
    // Each coordinate is half the normal's component less 127, as a byte: -128 gives -64 - 127 =
    // -191, which is 65, and 0 gives 129. The x component goes to the low byte and y to the high
    // byte.
    EXPECT_EQ(renderScratch->envMapCoords[2], (129 << 8) | 65);
}

TEST_F(MeshRendererTest, ClockwiseFacesAreDrawnAndCounterClockwiseNever) {
    // Screen y grows downward, so going right and then down is clockwise.
    const int32_t a = addScreenVertex(0, 0), b = addScreenVertex(40, 0), c = addScreenVertex(0, 40);
    addFace(a, b, c, 0);                 // clockwise on screen
    const int32_t d = addScreenVertex(-60, 0), e = addScreenVertex(-20, 0), g = addScreenVertex(-60, 40);
    addFace(d, g, e, 0);                 // counter-clockwise
    addFace(a, a, b, 0);                 // no area
    draw();
    EXPECT_EQ(pixel(CX + 5, CY + 5), otherRamp[63]);
    EXPECT_EQ(pixel(CX - 55, CY + 5), BACKGROUND);
    ASSERT_EQ(select(), 1);
    // The upper 16 bits of a depth entry's value hold the face number, so this also proves which
    // of the three faces was kept.
    EXPECT_EQ(renderScratch->depthList[0].value >> 16, 1u);
}

TEST_F(MeshRendererTest, ClipBoxDropsFacesWhollyOutsideAndTagsTheRest) {
    // The left edge at 240 lies 40 pixels right of the centre. The first triangle spans x 260 to
    // 290, the second 220 to 260 across the edge, and the third ends at 150.
    const int32_t xmin = 240, ymin = 0, xmax = 399, ymax = H - 1;
    setClipRect(&xmin, &ymin, &xmax, &ymax);
    addScreenTriangle(60, 0, 30, 0);          // 1: inside the box
    addScreenTriangle(20, 50, 40, 0);         // 2: corner left of clipXMin
    addScreenTriangle(-100, 0, 50, 0);        // 3: wholly left
    addScreenTriangle(60, 0, 30, 0, 2500);    // 4: beyond zMax
    addScreenTriangle(60, 60, 30, 0, -30000); // 5: beyond zMin
    ASSERT_EQ(select(), 2);
    EXPECT_EQ(renderScratch->depthList[0].value >> 16, 1u);
    // The tag shares the upper half with the face number, so that drawing can send just the faces
    // crossing the box through the slower clipping path.
    EXPECT_EQ(renderScratch->depthList[1].value >> 16, 2u | DEPTH_TAG_CLIP);
    draw();
    // Face 2 went through the clipping entry: its flat span stops at clipXMin.
    EXPECT_EQ(pixel(CX + 40, CY + 55), otherRamp[63]);
    // Row CY + 55 of the second triangle begins at x = 220, so without clipping this pixel at 239
    // would be filled.
    EXPECT_EQ(pixel(CX + 39, CY + 55), BACKGROUND);
    EXPECT_EQ(pixel(CX + 75, CY + 5), otherRamp[63]);
}

TEST_F(MeshRendererTest, FacesAreDrawnFarFirstAndEqualKeysInFaceOrder) {
    // Nearer face listed first still ends on top.
    addScreenTriangle(0, 0, 40, 1, 800);
    addScreenTriangle(0, 0, 40, 2, 0);
    setFillMode(FILL_FLAT_SHADED, 1);
    setFillMode(FILL_FLAT_SHADED, 2);
    draw();
    // Larger z is nearer and gets the larger key: 3 * 800 / 8 = 300 against 0. Keys are drawn in
    // ascending order, so face 1 comes last. Entry 17 is 2 + 127 / 8, the shade of a normal facing
    // the viewer.
    EXPECT_EQ(pixel(CX + 5, CY + 5), RAMP_B[17]);

    // Equal keys: the later face wins.
    mesh.faceCount = mesh.vertexCount = 0;
    // Without this the pixel read below could be left over from the first scene.
    clearFrame(BACKGROUND);
    addScreenTriangle(0, 0, 40, 1, 100);
    addScreenTriangle(0, 0, 40, 2, 100);
    draw();
    EXPECT_EQ(pixel(CX + 5, CY + 5), RAMP_C[17]);

    // The key is depthBias + (sum of z) >> 3.
    mesh.faces[1].depthBias = -5;
    ASSERT_EQ(select(), 2);
    // The bias is added after the shift: 300 >> 3 is 37, less 5 is 32. Added before it, 295 >> 3
    // would give 36.
    EXPECT_EQ(renderScratch->depthList[0].key, 300 / 8 - 5);
}

TEST_F(MeshRendererTest, LitFacesTakeTheirMaterialsRampAndUnlitFacesTheCurrentTop) {
    struct Case {
        int32_t material;
        Vec3i normal;
        int32_t matrixScale;  // diagonal of the face's group matrix
        const uint16_t* ramp;
        int32_t entry;
    };
    // The shade is 2 plus an eighth of the rotated normal's z, with negative z counted as 0 and
    // the result capped at 63. Material 5 has no ramp of its own and takes RAMP_A.
    const Case cases[] = {
        {0, {0, 0, 127}, 256, RAMP_A, 2 + 127 / 8},
        {1, {0, 0, -127}, 256, RAMP_B, 2},    // facing away
        {2, {127, 0, 0}, 256, RAMP_C, 2},     // edge on
        {3, {0, 0, 127}, 1024, RAMP_D, 63},   // 508 / 8 + 2 capped at 63
        {5, {0, 0, 64}, 256, RAMP_A, 10},
    };
    for (const Case& c : cases) {
        // Each case needs an empty mesh, flat fill modes and otherRamp as the current ramp, which
        // the previous case has changed.
        SetUp();
        setFillMode(FILL_FLAT_SHADED, c.material);
        // The matrix turns positions as well as normals, so at 1024 the triangle is also four
        // times as large; it stays clockwise and partly on screen, and is still selected.
        matrices[0].at(0, 0) = matrices[0].at(1, 1) = matrices[0].at(2, 2) = c.matrixScale;
        addScreenTriangle(0, 0, 40, c.material);
        mesh.faces[1].normal = c.normal;
        ASSERT_EQ(select(), 1) << "material " << c.material;
        // The lower 16 bits of the value carry the colour found during selection.
        EXPECT_EQ(renderScratch->depthList[0].value & 0xffff, c.ramp[c.entry]) << "material " << c.material;
        EXPECT_EQ(renderContext.colourRamp, c.ramp) << "material " << c.material;
    }

    // Unlit faces read entry 63 of whatever ramp is current when they come.
    SetUp();
    // Only material 2 is lit at first. Selection goes through the faces in order and a lit face
    // leaves its ramp current, so the first unlit face reads otherRamp and those after the lit one
    // read RAMP_C, material 1 included although it has a ramp of its own.
    setFillMode(FILL_FLAT_SHADED, 2);
    addScreenTriangle(0, 0, 10, 6);     // before any lit face
    addScreenTriangle(20, 0, 10, 2);    // lit: RAMP_C becomes current
    addScreenTriangle(40, 0, 10, 6);
    addScreenTriangle(60, 0, 10, 1);    // material 1 is unlit here
    const int32_t back = addScreenTriangle(80, 0, 10, 2);
    setFillMode(FILL_FLAT_SHADED, 3);
    // Swapping two corners reverses the winding. Material 3 is lit, so if the ramp were set before
    // the culling test, RAMP_D would be left current.
    std::swap(mesh.faces[back].b, mesh.faces[back].c);  // a lit face that is culled
    mesh.faces[back].colour = 3;
    ASSERT_EQ(select(), 4);
    EXPECT_EQ(renderScratch->depthList[0].value & 0xffff, otherRamp[63]);
    EXPECT_EQ(renderScratch->depthList[1].value & 0xffff, RAMP_C[17]);
    EXPECT_EQ(renderScratch->depthList[2].value & 0xffff, RAMP_C[63]);
    EXPECT_EQ(renderScratch->depthList[3].value & 0xffff, RAMP_C[63]);
    // The culled lit face did not change the ramp left behind.
    EXPECT_EQ(renderContext.colourRamp, RAMP_C);
}

TEST_F(MeshRendererTest, TextureCoordinatesFromTheFaceOrTheEnvironmentMap) {
    const int32_t f = addScreenTriangle(0, 0, 40, 4);
    MeshFace& face = mesh.faces[f];
    face.ua = 1, face.va = 2, face.ub = 3, face.vb = 4, face.uc = 5, face.vc = 6;
    // Chosen so that the corners give different pairs, with the second and third mirroring each
    // other: exchanged s and t, or exchanged corners, would show.
    mesh.vertexNormals[1] = {127, 127, 0};
    mesh.vertexNormals[2] = {-128, 0, 0};
    mesh.vertexNormals[3] = {0, -128, 0};
    static Texture256 texture;
    setPrimaryTexture(&texture);
    setSecondaryTexture(&texture);
    struct Case {
        int32_t mode, envMap;
        int32_t s[3], t[3];
    };
    // The environment map takes effect only with FILL_TEXTURE_ALT and the map enabled; in the
    // other two cases the face's own coordinates are used.
    const Case cases[] = {
        {FILL_TEXTURE_ALT, 1, {192, 65, 129}, {192, 129, 65}},
        {FILL_TEXTURE_ALT, 0, {1, 3, 5}, {2, 4, 6}},
        {FILL_TEXTURE, 1, {1, 3, 5}, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        setFillMode(c.mode, 4);
        // Must be set before drawing, as the environment coordinates are computed while the
        // vertices are projected.
        setEnvMapEnabled(c.envMap);
        draw();
        // The context keeps the last triangle handed over, and the mesh has just one face, so its
        // corners can be read after drawing, still in the order a, b, c.
        const RasterTriangle& tri = renderContext.triangle;
        EXPECT_EQ(renderContext.materialIndex, 4);
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(tri.p[k].s, c.s[k]) << "mode " << c.mode << " env " << c.envMap << " corner " << k;
            EXPECT_EQ(tri.p[k].t, c.t[k]) << "mode " << c.mode << " env " << c.envMap << " corner " << k;
        }
    }
}

// The faster sort must give exactly the insertion sort's order, ties included.
TEST(DepthSort, OrdersLikeInsertionSortWithManyTies) {
    // A fixed seed, so a failure comes back with the same keys.
    std::mt19937 rng(77);
    std::vector<DepthEntry> input, expected;
    struct Case {
        int32_t count, keyLo, keyHi;
    };
    // With 8192 keys from only 201 values, ties are certain. The full 32-bit range makes the
    // distance between two keys too large for an int32_t, and with every key at 5 the output must
    // equal the input.
    const Case cases[] = {
        {0, 0, 0},         {1, 0, 0},          {5, -2, 2},           {47, -3, 3},
        {48, -3, 3},       {500, -10, 10},     {3000, -40000, 40000}, {8192, -100, 100},
        {8192, INT32_MIN, INT32_MAX}, {4000, 5, 5}, {2000, -3000000, -2999990},
        // Spans just inside and just past the one-pass sort's 6144 buckets.
        {8000, -3072, 3071}, {8000, -3072, 3072},
    };
    for (const Case& c : cases) {
        std::uniform_int_distribution<int32_t> key(c.keyLo, c.keyHi);
        input.resize(c.count);
        // The value records the input position, which makes the order among equal keys visible.
        for (int32_t i = 0; i < c.count; ++i) input[i] = {key(rng), static_cast<uint32_t>(i)};
        for (int32_t i = 0; i < c.count; ++i) renderScratch->depthList[i] = input[i];
        sortDepthListByInsertion(c.count);
        expected.assign(renderScratch->depthList, renderScratch->depthList + c.count);
        // Both sorts work in place on the same list, so the input is put back; otherwise the
        // second sort would be handed an already sorted list.
        for (int32_t i = 0; i < c.count; ++i) renderScratch->depthList[i] = input[i];
        sortDepthList(c.count);
        int32_t differences = 0;
        for (int32_t i = 0; i < c.count; ++i) {
            differences += renderScratch->depthList[i].key != expected[i].key || renderScratch->depthList[i].value != expected[i].value;
        }
        EXPECT_EQ(differences, 0) << c.count << " keys in " << c.keyLo << ".." << c.keyHi;
        // The reference is checked as well, for ascending keys and for ties in input order, since
        // two sorts that merely agree could both be wrong.
        for (int32_t i = 1; i < c.count; ++i) {
            ASSERT_LE(expected[i - 1].key, expected[i].key);
            if (expected[i - 1].key == expected[i].key) {
                ASSERT_LT(expected[i - 1].value, expected[i].value);
            }
        }
    }
}

}  // namespace
