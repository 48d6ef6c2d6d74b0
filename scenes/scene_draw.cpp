// Scene drawing: each scene's background, per-frame render state and mesh.
#include "scenes/scene_draw.h"

#include "base/screen_config.h"
#include "engine3d/blob_field.h"
#include "engine3d/mesh_renderer.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/scene_table.h"

uint16_t mosaicSamples[MOSAIC_SAMPLES];

namespace {

constexpr uint16_t PLAIN_BACKGROUND = 0x31EC;
constexpr uint16_t TUNNEL_CLEAR = 0x9D1B;
constexpr uint16_t MOSAIC_BORDER = 0x0865;

void setDepth(int32_t zmin, int32_t zmax) { setDepthRange(&zmin, &zmax); }

// Every mesh of the show is drawn with the object matrices and no distance bias.
void drawMesh(const Mesh* mesh, int32_t x, int32_t y, int32_t shift) {
    drawMeshSolid(mesh, objectMatrices, x, y, 0, shift);
}

// The tilt of the scenes that ask for it: objects 0..3 seen from a quarter turn about x.
void tiltObjects() {
    Quat q{-16384, 16384, 0, 0};
    const Matrix4 r = matFromQuat(&q);
    for (int32_t slot = 0; slot < 4; ++slot) objectMatrices[slot] = matMultiply(r, objectMatrices[slot]);
}

// Plain background and the depth, fill modes and ramp scenes 4 and 5 share.
void plainBackground() {
    clearFrame(PLAIN_BACKGROUND);
    setDepth(-20000, 2100);
    setFillMode(FILL_FLAT, 3);
    setFillMode(FILL_FLAT, 4);
    setFillMode(FILL_FLAT_SHADED, 5);
    setColourRamp(RAMP_A);
}

}  // namespace

void composeScene5(int32_t, int32_t w, int32_t h) {
    plainBackground();
    drawMesh(&sceneMeshes[5], w - w / 2, (h / 18) * 10, 10);
}

void composeScene4(int32_t, int32_t w, int32_t h) {
    plainBackground();
    drawMesh(&sceneMeshes[4], w - w / 2, (h / 18) * 10, 10);
    // Left in force for the next frame and the next scene.
    setFillMode(FILL_TEXTURE_ALT, 0);
    setFillMode(FILL_FLAT_SHADED, 1);
    setFillMode(FILL_FLAT_SHADED, 2);
    setColourRamp(RAMP_C);
}

void composeScene3(int32_t, int32_t w, int32_t h) {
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

void composeScene8(int32_t, int32_t w, int32_t h) {
    // No clear: the previous picture, darkened, becomes the mosaic.
    halveFrame();
    sampleFrameGrid(mosaicSamples);
    drawMosaic(mosaicSamples, MOSAIC_BORDER);
    setDepth(-20000, 2200);
    setColourRamp(RAMP_A);
    drawMesh(sceneObject, w - (w / 10) * 6, (h / 18) * 10, 7);
}

void composeScene9(int32_t t, int32_t w, int32_t h) {
    // One texel of scroll every 16 ms (wrapping every 4096 ms); the
    // brightness rises by one every 32 ms and starts again every 1024 ms.
    drawBlurredIndexed(embeddedWarpMap(), embeddedImage1().pixels + ((t >> 4) & 0xFF), palette1, (t >> 5) & 0x1F);
    setDepth(-20000, 2200);
    setColourRamp(RAMP_A);
    drawMesh(sceneObject, w - (w / 10) * 4, (h / 18) * 10, 7);
}

void composeScene(int32_t showTimeMs, uint32_t scene) {
    const Scene* row = findScene(scene);
    if (!row) return;
    int32_t xmin = getClipXMin(), ymin = getClipYMin(), xmax = getClipXMax(), ymax = getClipYMax();
    row->compose(showTimeMs, screenConfig.renderWidth, screenConfig.visibleRows);
    setClipRect(&xmin, &ymin, &xmax, &ymax);
}

void drawScene(uint32_t scene, int32_t showTimeMs) {
    const Scene* row = findScene(scene);
    if (!row) return;
    if (row->tilt) tiltObjects();
    composeScene(showTimeMs, scene);
}
