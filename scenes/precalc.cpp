// Start-up precalculation: the timeline table, the render context, the math
// tables, and everything the scenes draw from.
#include "scenes/precalc.h"

#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "embedded_assets.h"
#include "engine3d/fixed_math.h"
#include "engine3d/mesh.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"
#include "gfx2d/indexed_image.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/blob_maps.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

namespace {

// Prepares the show's data in one pass: precalcScenes sets up the render context and math tables
// first, then the starting colour, the textures, the tunnel's maps and palette, and last the
// meshes. Results go to shared arrays that scenes draw from, while the palette, tile and ramp here
// are intermediate storage for those steps. resetShowState returns only the timeline, scene set-up
// and animation to their start, without rebuilding the rest.
int32_t cosineTable[COSINE_TABLE_SIZE];
uint16_t imagePalette[PALETTE_COLOURS];
uint8_t blobTile[TILE_HEIGHT][TILE_WIDTH];
uint16_t blobRamp[256];

// The first colour of the show until a scene set-up replaces it.
constexpr uint16_t START_COLOUR = 0xFCEB;

void convertImage(const IndexedImage& image, Texture256* texture) {
    // imagePalette is overwritten for each image, so the palette must be loaded right before the
    // pixels are converted through it.
    loadPalette(image.palette, imagePalette);
    convertIndexedImage(image.pixels, imagePalette, texture->texels);
}

void buildBlobMaps() {
    buildMirroredTile(embeddedTileSource(), blobTile);
    uint8_t* first = blobTextureMap;
    // The second map follows the first directly: scene 3 starts reading at row 128 of the first
    // and runs on into this one, so both get the same tiling and index offset.
    uint8_t* second = blobTextureMap + BLOB_MAP_SIZE;
    tileBlobMap(blobTile, first);
    tileBlobMap(blobTile, second);
    offsetIndices(first, first, 2);
    offsetIndices(second, second, 2);
    // The count covers both maps, so one call handles the pair.
    scaleBytes(blobTextureMap, 16, 2 * BLOB_MAP_SIZE);
    buildColourRamp256(0x1067, 0xAE5D, blobRamp);
    buildShadeTable(blobRamp, blobPalette);
}


}  // namespace

void buildSceneMeshes() {
    Mesh& mesh4 = sceneMeshes[4];
    meshLoad(&mesh4, asset_mesh6_bin);
    meshVertexNormals(&mesh4);
    meshScaleAll(&mesh4, 24);

    Mesh& mesh5 = sceneMeshes[5];
    meshLoad(&mesh5, asset_mesh7_bin);
    meshVertexNormals(&mesh5);
    meshScaleAll(&mesh5, 9);
    // Every coloured face becomes material 1 (hidden in scene 5).
    for (int32_t f = 1; f <= mesh5.faceCount; ++f)
        if (mesh5.faces[f].colour > 0) mesh5.faces[f].colour = 1;

    // Slot 10 is only a part of mesh 13; its recolouring and scaling are done before it is
    // appended.
    Mesh& part1 = sceneMeshes[10];
    meshLoad(&part1, asset_mesh9_bin);
    meshRecolour(&part1, 0, 4);
    meshScaleAll(&part1, 512);

    Mesh& mesh12 = sceneMeshes[12];
    meshLoad(&mesh12, asset_mesh10_bin);
    meshSetTexCoords(&mesh12, asset_texcoords10_bin);
    meshScaleAll(&mesh12, 39);

    Mesh& mesh13 = sceneMeshes[13];
    meshLoad(&mesh13, asset_mesh11_bin);
    meshSetTexCoords(&mesh13, asset_texcoords11_bin);
    meshScaleAll(&mesh13, 38);
    // Material 1 sorts as if nearer, so it wins over faces of equal depth.
    for (int32_t f = 1; f <= mesh13.faceCount; ++f) mesh13.faces[f].depthBias = mesh13.faces[f].colour == 1 ? 100 : 0;
    // The two parts turn as objects 1 and 2.
    meshAppend(&mesh13, &part1, 1);
    meshScale(&mesh13, 1, 20);
    // Moved after the scaling, so the -2000 is not scaled along with group 1.
    meshTranslate(&mesh13, 1, {-2000, 0, 0});

    Mesh& part2 = sceneMeshes[14];
    meshLoad(&part2, asset_mesh12_bin);
    for (int32_t f = 1; f <= part2.faceCount; ++f) part2.faces[f].colour = 6;
    // Group 2 picks objectMatrices[2], one of the slots spinObjects rebuilds.
    meshAppend(&mesh13, &part2, 2);
    meshScale(&mesh13, 2, 192);
    // Runs last so that the normals cover both appended parts as well.
    meshVertexNormals(&mesh13);
}

void resetShowState() {
    resetTimeline();
    resetSceneSetup();
    resetAnimation();
}

void precalc() { precalcScenes(); }

void precalcScenes() {
    buildTickTable();
    // The raster is two rows taller than visibleRows, and the clip rectangle includes those rows.
    // This comes before clearFrame because full-frame drawing takes its size from the context.
    initRenderContext(screenConfig.renderWidth, screenConfig.visibleRows + 2);
    setFrameBuffer(FrameBuffer);
    setEnvMapEnabled(0);
    buildReciprocalTable();
    initCosineTable(cosineTable);
    resetSceneSetup();

    clearFrame(0x0001);
    // Equal end colours make a ramp of one colour. The context keeps only the pointer, so
    // rebuilding RAMP_A later changes the shading without another setColourRamp.
    buildColourRamp(START_COLOUR, START_COLOUR, RAMP_A);
    setColourRamp(RAMP_A);
    setFlatColour(START_COLOUR);

    const IndexedImage image1 = embeddedImage1();
    // palette1 keeps this image's colours, since the conversions below reuse imagePalette.
    loadPalette(image1.palette, palette1);
    convertImage(image1, &texture2);
    convertImage(embeddedImage2(), &texture3);
    convertImage(embeddedImage3(), &texture4);

    buildBlobMaps();

    // Slots 5 to 15 keep the identity written here, as spinObjects rebuilds only 0 to 4.
    resetAnimation();

    buildSceneMeshes();
}
