// Scene 9: the first image warped, blurred and brightening, behind the scene object.
#include "gfx2d/colour_ramps.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"
#include "scenes/scene_common.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/scene_table.h"

namespace {

void enter() {
    sceneObject = &sceneMeshes[13];
    setFillMode(FILL_FLAT, 4);
}

void setUp() {
    setPrimaryTexture(&texture4);
    setSecondaryTexture(&texture2);
    buildSharedRamps();
    setEnvMapEnabled(1);
    static const int32_t modes[] = {0, 2, 6, 2, 6, 6, 1};
    setFillModes(modes, 7);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {9, 3, 25}});
    startObject(2, {{32768, 0, 0}, {5, -7, 1}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void compose(int32_t t, int32_t w, int32_t h) {
    // One texel of scroll every 16 ms (wrapping every 4096 ms); the
    // brightness rises by one every 32 ms and starts again every 1024 ms.
    drawBlurredIndexed(embeddedWarpMap(), embeddedImage1().pixels + ((t >> 4) & 0xFF), palette1, (t >> 5) & 0x1F);
    setDepth(-20000, 2200);
    setColourRamp(RAMP_A);
    drawMesh(sceneObject, w - (w / 10) * 4, (h / 18) * 10, 7);
}

}  // namespace

const Scene SCENE_9{9, enter, setUp, false, compose};
