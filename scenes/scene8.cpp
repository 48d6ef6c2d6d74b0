// Scene 8: the previous picture, darkened, as a mosaic behind the scene object.
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"
#include "scenes/scene_common.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/scene_table.h"

namespace {

void enter() { sceneObject = &sceneMeshes[12]; }

void setUp() {
    setPrimaryTexture(&texture3);
    buildSharedRamps();
    static const int32_t modes[] = {0, 0, 2, 2, 7, 6};  // material 6 unchanged
    setFillModes(modes, 6);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {7, 3, 23}});
    startObject(2, {{32768, 0, 0}, {0, -7, 0}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void compose(int32_t, int32_t w, int32_t h) {
    // No clear: the previous picture, darkened, becomes the mosaic.
    halveFrame();
    sampleFrameGrid(mosaicSamples);
    drawMosaic(mosaicSamples, MOSAIC_BORDER);
    setDepth(-20000, 2200);
    setColourRamp(RAMP_A);
    drawMesh(sceneObject, w - (w / 10) * 6, (h / 18) * 10, 7);
}

}  // namespace

const Scene SCENE_8{8, enter, setUp, false, compose};
