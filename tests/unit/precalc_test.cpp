// What the precalculation leaves for the scenes.
#include <gtest/gtest.h>

#include <cstring>

#include "base/frame_buffers.h"
#include "gfx2d/embedded_images.h"
#include "scenes/precalc.h"
#include "scenes/scene_data.h"

namespace {

// Runs the precalculation once for the whole suite, then checks the global tables, render state
// and meshes it leaves behind. The tests only read these globals, so they can share one run and do
// not depend on each other's order.
class Precalc : public ::testing::Test {
protected:
    static void SetUpTestSuite() { precalc(); }
};

// Map value of each tile byte: 254 gives 0, 255 gives 16, 0 to 13 give 32
// to 240 in steps of 16, and every byte from 14 to 253 gives 255.
int mapValueOf(uint8_t tileByte) {
    static const int LOW[] = {32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240};
    // 254 and 255 carry the 16-step scale on below byte 0, and must be caught first: the last line
    // would turn both into 255.
    if (tileByte == 254) return 0;
    if (tileByte == 255) return 16;
    return tileByte <= 13 ? LOW[tileByte] : 255;
}

}  // namespace

TEST_F(Precalc, BlobMapsAreTheShiftedScaledTileTwice) {
    // The top left 32 x 32 of each map is the tile source as it stands.
    const uint8_t* source = embeddedTileSource();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The map has 256 entries per row and the source 32, so row 2, column 3 compares map
            // entry 515 with source byte 67.
            ASSERT_EQ(blobTextureMap[y * 256 + x], mapValueOf(source[y * 32 + x])) << "row " << y << " column " << x;
        }
    }
    // With both halves equal, the corner check above holds for the second map too.
    EXPECT_EQ(std::memcmp(blobTextureMap, blobTextureMap + BLOB_MAP_SIZE, BLOB_MAP_SIZE), 0);
    int32_t offGrid = 0;
    // Counts entries that are neither 255 nor a multiple of 16: 240 passes, 250 is counted.
    for (int32_t i = 0; i < 2 * BLOB_MAP_SIZE; ++i) offGrid += blobTextureMap[i] != 255 && blobTextureMap[i] % 16 != 0;
    EXPECT_EQ(offGrid, 0);
}

TEST_F(Precalc, RenderStateAndTablesBeforeTheFirstScene) {
    EXPECT_EQ(renderContext.pixelCount, FRAME_PIXELS);
    EXPECT_EQ(renderContext.frameBuffer, FrameBuffer);
    EXPECT_EQ(renderContext.flatColour, 0xFCEBu);
    EXPECT_EQ(renderContext.colourRamp, RAMP_A);
    EXPECT_EQ(RAMP_A[0], 0xFCEB);
    EXPECT_EQ(RAMP_A[63], 0xFCEB);
    EXPECT_EQ(FrameBuffer[FRAME_PIXELS - 1], 1);
    const IndexedImage image1 = embeddedImage1();
    // Palette bytes come in pairs, high byte first, so entry 1 is built from bytes 2 and 3: 0x12
    // and 0x34 would give 0x1234.
    EXPECT_EQ(palette1[1], (image1.palette[2] << 8) | image1.palette[3]);
    EXPECT_EQ(texture2.texels[300], palette1[image1.pixels[300]]);
    // Shade table of the 0x1067..0xAE5D ramp: level 32 the ramp, level 65 white.
    EXPECT_EQ(blobPalette[32 * 256], 0x1067);
    // The index is level * 256 + column, here 16895, the last column of level 65.
    EXPECT_EQ(blobPalette[65 * 256 + 255], 0xFFFF);
}

TEST_F(Precalc, Mesh13CarriesItsTwoPartsAsGroups1And2) {
    const Mesh& m = sceneMeshes[13];
    ASSERT_TRUE(m.prepared);
    ASSERT_EQ(m.vertexCount, 988 + 93 + 232);
    ASSERT_EQ(m.faceCount, 1932 + 182 + 460);
    struct Range { int first, last, group; };
    // Vertices are numbered from 1, so group 1 ends at 988 + 93 = 1081 and group 2 at the vertex
    // count, 1313.
    const Range ranges[] = {{1, 988, 0}, {989, 1081, 1}, {1082, 1313, 2}};
    for (const Range& r : ranges)
        for (int v = r.first; v <= r.last; ++v) ASSERT_EQ(m.vertices[v].group, r.group) << "vertex " << v;

    int bodyColour[8] = {}, part1Colour[8] = {}, part2Colour[8] = {};
    for (int f = 1; f <= m.faceCount; ++f) {
        const MeshFace& face = m.faces[f];
        // Stops the test before a larger colour could index past the eight counters.
        ASSERT_LT(face.colour, 8);
        if (f <= 1932) {
            bodyColour[face.colour]++;
            ASSERT_EQ(face.depthBias, face.colour == 1 ? 100 : 0) << "face " << f;
        } else if (f <= 1932 + 182) {
            part1Colour[face.colour]++;
            ASSERT_EQ(m.vertices[face.a].group, 1);
        } else {
            part2Colour[face.colour]++;
            ASSERT_EQ(m.vertices[face.a].group, 2);
        }
    }
    // 1638 + 158 + 136 = 1932, so the three counts cover the whole body and leave no face for
    // colours 3 to 7.
    EXPECT_EQ(bodyColour[0], 1638);
    EXPECT_EQ(bodyColour[1], 158);
    EXPECT_EQ(bodyColour[2], 136);
    // The first part's colour 0 became 4; the second part is all 6.
    EXPECT_EQ(part1Colour[0], 0);
    EXPECT_EQ(part1Colour[4], 112);
    // Together with the 112 faces of colour 4 this makes 182, the whole first part.
    EXPECT_EQ(part1Colour[1] + part1Colour[2] + part1Colour[3], 70);
    EXPECT_EQ(part2Colour[6], 460);
}

TEST_F(Precalc, ShowMeshesArePreparedWithTheirMaterials) {
    struct Case { int index, vertices, faces; };
    const Case cases[] = {{4, 2040, 4080}, {5, 1088, 2136}, {10, 93, 182}, {12, 432, 864}, {14, 232, 460}};
    for (const Case& c : cases) {
        EXPECT_TRUE(sceneMeshes[c.index].prepared) << c.index;
        EXPECT_EQ(sceneMeshes[c.index].vertexCount, c.vertices) << c.index;
        EXPECT_EQ(sceneMeshes[c.index].faceCount, c.faces) << c.index;
    }
    int coloured = 0;
    for (int f = 1; f <= sceneMeshes[5].faceCount; ++f) {
        ASSERT_LE(sceneMeshes[5].faces[f].colour, 1);
        // Colour is 0 or 1 here, so the sum is the number of faces with colour 1.
        coloured += sceneMeshes[5].faces[f].colour;
    }
    EXPECT_EQ(coloured, 56 + 54);
}
