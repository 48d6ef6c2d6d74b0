// Scene set-up through the show's sequence of timeline events.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/precalc.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"
#include "scenes/scene_data.h"

namespace {

// Feeds show times to advanceTimeline, or calls setupScene directly, and checks which global
// settings each scene changes and which it inherits. Fill modes, textures, ramps, angles and spins
// persist from scene to scene, so the order of calls decides the expected values. The helpers copy
// ramps and modes into vectors, because the globals are overwritten in place and a test needs the
// earlier contents to compare with.
std::vector<uint16_t> ramp(const uint16_t* r) { return {r, r + COLOUR_RAMP_SIZE}; }

std::vector<uint16_t> builtRamp(uint16_t a, uint16_t b, bool reversed) {
    uint16_t out[COLOUR_RAMP_SIZE];
    if (reversed) buildColourRampReversed(a, b, out);
    else buildColourRamp(a, b, out);
    return ramp(out);
}

std::vector<int32_t> fillModes() {
    return {renderContext.fillModes, renderContext.fillModes + MATERIAL_COUNT};
}

// The tick table is built once for the suite; show state is reset before each test. Scene 9 is
// then set up, so its one-time block has already run when the timeline comes back to it.
class SceneSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { buildTickTable(); }
    void SetUp() override {
        resetShowState();
        setupScene(9, 0, 1);  // before the first frame
        setCurrentScene(9);
    }
    // Frames every 20 ms from `fromMs` up to but not including `toMs`.
    static void runFrames(int32_t fromMs, int32_t toMs) {
        // With 500 and 60200 the last frame is at 60180.
        for (int32_t t = fromMs; t < toMs; t += 20) advanceTimeline(t);
    }
};

}  // namespace

TEST_F(SceneSetup, Scene9EntryAfterScene8KeepsScene8State) {
    runFrames(500, 60200);
    EXPECT_EQ(currentScene, 9u);
    EXPECT_EQ(renderContext.primaryTexture, &texture3);
    EXPECT_EQ(renderContext.secondaryTexture, &texture2);
    EXPECT_EQ(renderContext.fillModes[0], 0);
    // Scene 8's value. Scene 9's one-time block would have set 2, so this shows that it did not
    // run again.
    EXPECT_EQ(renderContext.fillModes[1], 0);
    EXPECT_EQ(renderContext.fillModes[4], FILL_FLAT);  // scene 8 had hidden it
    EXPECT_EQ(renderContext.fillModes[5], FILL_FLAT);
    EXPECT_EQ(renderContext.fillModes[6], 1);          // scene 8 leaves 6 alone
    EXPECT_EQ(objectSpin[0][1], 7);
    EXPECT_EQ(objectSpin[1][1], 3);
    EXPECT_EQ(objectSpin[2][1], 23);
    EXPECT_EQ(objectSpin[1][2], -7);
    EXPECT_EQ(objectSpin[0][2], 0);
    EXPECT_EQ(sceneObject, &sceneMeshes[13]);
    EXPECT_EQ(sceneKind, 0);

    advanceTimeline(78899);
    EXPECT_EQ(sceneKind, 0);
    // The change of kind takes effect exactly at 78900 ms, without a change of scene.
    advanceTimeline(78900);
    EXPECT_EQ(sceneKind, 1);
    EXPECT_EQ(currentScene, 9u);
}

TEST_F(SceneSetup, Scene3ChangesOnlyRampAEnvMapAndItsObjects) {
    advanceTimeline(500);  // scene 5's block
    const std::vector<int32_t> modes5 = fillModes();
    const std::vector<uint16_t> b = ramp(RAMP_B), c = ramp(RAMP_C), d = ramp(RAMP_D);
    EXPECT_EQ(modes5[1], FILL_NONE);
    EXPECT_EQ(objectAngle[1][0], -19000);
    // The second index selects the object. 1234 is a marker that scene 3's set-up must leave
    // alone.
    objectAngle[0][2] = 1234;  // object 2 keeps whatever the animation left

    // Cleared first, so that the 1 expected below can only come from entering scene 3.
    setEnvMapEnabled(0);
    advanceTimeline(15200);
    EXPECT_EQ(currentScene, 3u);
    EXPECT_EQ(fillModes(), modes5);
    EXPECT_EQ(renderContext.primaryTexture, &texture4);
    EXPECT_EQ(renderContext.secondaryTexture, &texture2);
    EXPECT_EQ(ramp(RAMP_B), b);
    EXPECT_EQ(ramp(RAMP_C), c);
    EXPECT_EQ(ramp(RAMP_D), d);
    EXPECT_EQ(b, builtRamp(0x18E2, 0xD61B, true));
    EXPECT_EQ(ramp(RAMP_A), builtRamp(0x08EB, 0xEE0F, false));
    EXPECT_EQ(renderContext.envMapEnabled, 1);
    EXPECT_EQ(objectAngle[0][0], 20);
    EXPECT_EQ(objectSpin[1][1], 9);
    EXPECT_EQ(objectAngle[0][2], 1234);
    EXPECT_EQ(objectSpin[0][2], 5);  // scene 5's spin
    EXPECT_EQ(objectAngle[0][4], 32768);
}

TEST_F(SceneSetup, ForceZeroOnASetUpSceneChangesNothing) {
    // Scene 5 has not been set up yet in this test, so force 0 still applies it, kind included.
    setupScene(5, 3, 0);
    EXPECT_EQ(sceneKind, 3);
    setFillMode(FILL_FLAT_SHADED, 1);
    objectAngle[0][0] = 77;
    setupScene(5, 4, 0);
    EXPECT_EQ(sceneKind, 3);
    EXPECT_EQ(renderContext.fillModes[1], FILL_FLAT_SHADED);
    EXPECT_EQ(objectAngle[0][0], 77);

    // force 1 re-applies only the entry settings and the kind
    setFillMode(FILL_NONE, 4);
    // SetUp already ran scene 9's one-time block, so this call restores material 4 but keeps the
    // marker angle of 77.
    setupScene(9, 1, 1);
    EXPECT_EQ(sceneKind, 1);
    EXPECT_EQ(renderContext.fillModes[4], FILL_FLAT);
    EXPECT_EQ(renderContext.fillModes[1], FILL_FLAT_SHADED);
    EXPECT_EQ(objectAngle[0][0], 77);
}

TEST_F(SceneSetup, OneTimeBlocksSetTheirTabledFillModes) {
    struct Case { uint32_t scene; int32_t modes[7]; };
    const Case cases[] = {
        {9, {0, 2, 6, 2, 6, 6, 1}},
        {5, {1, 7, 6, 2, 6, 6, 1}},
        {4, {1, 2, 6, 2, 6, 6, 1}},
        {8, {0, 0, 2, 2, 7, 6, 1}},
    };
    // SetUp has already set up scene 9; without this reset its one-time block would not be
    // exercised here.
    resetShowState();
    for (const Case& c : cases) {
        // None of these blocks sets material 6, so the 1 written here must come back in each row.
        // The other modes carry over from row to row, which makes the order of the cases matter.
        setFillMode(1, 6);
        setupScene(c.scene, 0, 1);
        for (int m = 0; m < 7; ++m) EXPECT_EQ(renderContext.fillModes[m], c.modes[m]) << "scene " << c.scene << " material " << m;
    }
    EXPECT_EQ(sceneObject, &sceneMeshes[12]);
    setupScene(10, 0, 1);  // no such scene: ignored
    EXPECT_EQ(sceneObject, &sceneMeshes[12]);
}
