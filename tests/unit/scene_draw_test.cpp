// Per-frame scene drawing: the picture offset of scene 9, the render state
// scenes 3 and 4 leave, the quarter-turn of scenes 4 and 5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/frame_buffers.h"
#include "engine3d/mesh_renderer.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"
#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/precalc.h"
#include "scenes/scene_setup.h"
#include "scenes/scene_data.h"
#include "scenes/scene_draw.h"
#include "mesh_fixture.h"

namespace {

Mesh emptyMesh;  // never prepared: the renderer draws nothing

class SceneDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { precalc(); }
    void SetUp() override {
        resetShowState();
        setupScene(9, 0, 1);
    }
};

std::vector<uint16_t> picture() { return {FrameBuffer, FrameBuffer + WARP_PIXELS}; }

std::vector<uint16_t> blurredPicture(int32_t offset, int32_t bias) {
    drawBlurredIndexed(embeddedWarpMap(), embeddedImage1().pixels + offset, palette1, bias);
    return picture();
}

}  // namespace

TEST_F(SceneDraw, Scene9ScrollsOneTexelPer16MsAndWrapsEvery4096) {
    struct Case { int32_t ms, offset, bias; };
    const Case cases[] = {{4095, 255, 31}, {4096, 0, 0}, {8192 + 16 * 3 + 32 * 2, 7, 3}};
    for (const Case& c : cases) {
        sceneObject = &emptyMesh;
        drawScene(9, c.ms);
        const std::vector<uint16_t> drawn = picture();
        EXPECT_TRUE(drawn == blurredPicture(c.offset, c.bias)) << c.ms << " ms";
    }
    EXPECT_FALSE(blurredPicture(255, 31) == blurredPicture(0, 0));
}

TEST_F(SceneDraw, Scene3HidesMaterial1AndEnvMapsMaterial0) {
    const int32_t zmin = -20000, zmax = 2100;
    setDepthRange(&zmin, &zmax);
    setupScene(3, 0, 1);
    drawScene(3, 20000);
    EXPECT_EQ(renderContext.fillModes[0], FILL_TEXTURE_ALT);
    EXPECT_EQ(renderContext.fillModes[1], FILL_NONE);
    EXPECT_EQ(renderContext.envMapEnabled, 1);
    EXPECT_EQ(renderContext.secondaryTexture, &texture2);
    EXPECT_EQ(renderContext.colourRamp, RAMP_B);  // no lit face changed it
    EXPECT_EQ(renderContext.zMin, -20000);          // depth left as it was
    EXPECT_EQ(renderContext.zMax, 2100);
    EXPECT_EQ(getClipXMax(), FRAME_WIDTH - 1);
    EXPECT_EQ(getClipYMax(), FRAME_HEIGHT - 1);
}

// What each scene's frame leaves in the render state and where it puts its
// mesh. The show's meshes are swapped for probes of three vertices (the
// origin, a point on x and one on y, different for each mesh) and no faces,
// so the projected probe tells which mesh was drawn, its centre and its
// shift. Depth planes, ramp and fill modes start from values no scene sets.
TEST_F(SceneDraw, EachSceneLeavesItsRenderStateAndPlacesItsMesh) {
    constexpr int32_t KEPT = 5;  // a fill mode no frame sets
    struct Case {
        uint32_t scene;
        int32_t mesh, centreX, centreY, shift, zMin, zMax;
        const uint16_t* ramp;
        int32_t modes[7];
    };
    const Case cases[] = {
        {5, 5, 200, 120, 10, -20000, 2100, RAMP_A, {KEPT, KEPT, KEPT, 6, 6, 2, KEPT}},
        {4, 4, 200, 120, 10, -20000, 2100, RAMP_C, {1, 2, 2, 6, 6, 2, KEPT}},
        {3, 4, 200, 120, 8, -1, 1, RAMP_B, {1, 7, KEPT, KEPT, KEPT, KEPT, KEPT}},
        {8, 12, 160, 120, 7, -20000, 2200, RAMP_A, {KEPT, KEPT, KEPT, KEPT, KEPT, KEPT, KEPT}},
        {9, 13, 240, 120, 7, -20000, 2200, RAMP_A, {KEPT, KEPT, KEPT, KEPT, KEPT, KEPT, KEPT}},
    };
    for (int32_t index : {4, 5, 12, 13}) {
        const int16_t reach = static_cast<int16_t>(300 * index);
        const std::vector<uint8_t> probe = makeBlob({{0, 0, 0, 0}, {reach, 0, 0, 0}, {0, reach, 0, 0}}, {});
        meshLoad(&sceneMeshes[index], probe.data());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        resetShowState();
        setupScene(c.scene, 0, 1);
        const int32_t zmin = -1, zmax = 1;
        setDepthRange(&zmin, &zmax);
        setColourRamp(RAMP_D);
        for (int32_t m = 0; m < 7; ++m) setFillMode(KEPT, m);

        drawScene(c.scene, 20000);
        EXPECT_EQ(renderContext.zMin, c.zMin);
        EXPECT_EQ(renderContext.zMax, c.zMax);
        EXPECT_EQ(renderContext.colourRamp, c.ramp);
        for (int32_t m = 0; m < 7; ++m) EXPECT_EQ(renderContext.fillModes[m], c.modes[m]) << "material " << m;

        const std::vector<ProjectedVertex> drawn(renderScratch->projectedVertices + 1, renderScratch->projectedVertices + 4);
        projectMeshVertices(&sceneMeshes[c.mesh], objectMatrices, c.centreX, c.centreY, 0, c.shift);
        for (int32_t v = 0; v < 3; ++v) {
            const ProjectedVertex& expected = renderScratch->projectedVertices[v + 1];
            EXPECT_TRUE(drawn[v].x == expected.x && drawn[v].y == expected.y && drawn[v].z == expected.z)
                << "vertex " << v + 1 << " at (" << drawn[v].x << ", " << drawn[v].y << "), expected ("
                << expected.x << ", " << expected.y << ")";
        }
    }
    buildSceneMeshes();
}

TEST_F(SceneDraw, Scenes4And5TiltObjects0To3AQuarterTurnAboutX) {
    // matFromQuat of (-16384, 16384, 0, 0), transposed.
    Matrix4 r{{256, 0, 0, 0, 0, 1, -256, 0, 0, 255, 1, 0, 0, 0, 0, 256}};
    for (uint32_t scene : {4u, 5u}) {
        setupScene(scene, 0, 1);
        spinObjects(20);
        Matrix4 before[5];
        for (int s = 0; s < 5; ++s) before[s] = objectMatrices[s];
        if (scene == 4) drawScene(4, 31000);
        else drawScene(5, 1000);
        for (int s = 0; s < 4; ++s) {
            const Matrix4 expected = matMultiply(r, before[s]);
            for (int i = 0; i < 16; ++i) ASSERT_EQ(objectMatrices[s].m[i], expected.m[i]) << "scene " << scene << " slot " << s;
        }
        for (int i = 0; i < 16; ++i) ASSERT_EQ(objectMatrices[4].m[i], before[4].m[i]);
    }
}
