// Scene 3: the tunnel of blobs behind the mosaic of its own picture, and an
// object in front.
#include "engine3d/blob_field.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/scene_common.h"
#include "scenes/scene_data.h"
#include "scenes/scene_table.h"

namespace {

constexpr uint16_t TUNNEL_CLEAR = 0x9D1B;

void setUp() {
    buildColourRamp(0x08EB, 0xEE0F, RAMP_A);
    setEnvMapEnabled(1);
    startObject(0, {{20, 60, 30}, {1, 5, 3}});
    startObject(1, {{120, 60, 30}, {3, 9, 9}});
    startObject(4, {{32768, 0, 0}, {0, 0, 0}});
}

void compose(int32_t, int32_t w, int32_t h) {
    clearFrame(TUNNEL_CLEAR);
    // The tunnel reads from row 128 of the first map and runs on into the second.
    const uint8_t* const tunnelTexture = blobTextureMap + 128 * 256;
    const int32_t firstRow = h / 18;
    // Where the mosaic covers the tunnel, only the pixels it samples are seen.
    if (mosaicCoversRows(firstRow, firstRow + blobFieldRows() - 1)) {
        drawBlobFieldOnGrid(objectMatrices[0], tunnelTexture, blobPalette, blobPhase, firstRow, 1,
                            sampleGridRowStep(), sampleGridColumnStep());
    } else {
        drawBlobField(objectMatrices[0], tunnelTexture, blobPalette, blobPhase, firstRow, 1);
    }
    sampleFrameGrid(mosaicSamples);
    drawMosaic(mosaicSamples, MOSAIC_BORDER);
    setFillMode(FILL_TEXTURE_ALT, 0);
    setFillMode(FILL_NONE, 1);
    setColourRamp(RAMP_B);
    // The depth range stays as scene 5's frames left it.
    drawMesh(&sceneMeshes[4], w - w / 2, (h / 18) * 10, 8);
}

}  // namespace

const Scene SCENE_3{3, nullptr, setUp, false, compose};
