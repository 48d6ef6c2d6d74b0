// Start-up precalculation: the timeline table, the render context, the math
// tables, and everything the scenes draw from.
#include "scenes/precalc.h"

#include <cstring>

#include "core/screen_config.h"
#include "engine3d/fixed_math.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/indexed_image.h"
#include "gfx2d/render_context.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/blob_maps.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

namespace {

int32_t cosineTable[COSINE_TABLE_SIZE];
uint16_t imagePalette[PALETTE_COLOURS];
uint8_t blobTile[TILE_HEIGHT][TILE_WIDTH];
uint16_t blobRamp[256];

// The first colour of the show until a scene set-up replaces it.
constexpr uint16_t START_COLOUR = 0xFCEB;

void convertImage(const IndexedImage& image, Texture256* texture) {
    loadPalette(image.palette, imagePalette);
    convertIndexedImage(image.pixels, imagePalette, texture->texels);
}

void buildBlobMaps() {
    buildMirroredTile(embeddedTileSource(), blobTile);
    uint8_t* first = blobTextureMap;
    uint8_t* second = blobTextureMap + BLOB_MAP_SIZE;
    tileBlobMap(blobTile, first);
    tileBlobMap(blobTile, second);
    offsetIndices(first, first, 2);
    offsetIndices(second, second, 2);
    scaleBytes(blobTextureMap, 16, 2 * BLOB_MAP_SIZE);
    buildColourRamp256(0x1067, 0xAE5D, blobRamp);
    buildShadeTable(blobRamp, blobPalette);
}

}  // namespace

void precalc() { precalcScenes(); }

void precalcScenes() {
    buildTickTable();
    initRenderContext(screenConfig.renderWidth, screenConfig.visibleRows + 2);
    setFrameBuffer(FrameBuffer);
    setEnvMapEnabled(0);
    buildReciprocalTable();
    initCosineTable(cosineTable);
    std::memset(sceneInitialised, 0, sizeof sceneInitialised);

    clearFrame(0x0001);
    buildColourRamp(START_COLOUR, START_COLOUR, RAMP_A);
    setColourRamp(RAMP_A);
    setFlatColour(START_COLOUR);

    const IndexedImage image1 = embeddedImage1();
    loadPalette(image1.palette, palette1);
    convertImage(image1, &texture2);
    convertImage(embeddedImage2(), &texture3);
    convertImage(embeddedImage3(), &texture4);

    buildBlobMaps();

    for (Matrix4& m : objectMatrices) m = matIdentity();

}
