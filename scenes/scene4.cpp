// Scene 4: a textured object on the plain background, tilted.
#include "raster/raster.h"
#include "scenes/scene_common.h"
#include "scenes/scene_data.h"
#include "scenes/scene_table.h"

namespace {

void setUp() {
    setPrimaryTexture(&texture4);
    setSecondaryTexture(&texture2);
    buildSharedRamps();
    setEnvMapEnabled(1);
    static const int32_t modes[] = {1, 2, 6, 2, 6, 6, 1};
    setFillModes(modes, 7);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {9, 3, 25}});
    startObject(2, {{32768, 0, 0}, {5, -7, 1}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void compose(int32_t, int32_t w, int32_t h) {
    plainBackground();
    drawMesh(&sceneMeshes[4], w - w / 2, (h / 18) * 10, 10);
    // Left in force for the next frame and the next scene.
    setFillMode(FILL_TEXTURE_ALT, 0);
    setFillMode(FILL_FLAT_SHADED, 1);
    setFillMode(FILL_FLAT_SHADED, 2);
    setColourRamp(RAMP_C);
}

}  // namespace

const Scene SCENE_4{4, nullptr, setUp, true, compose};
