// The meshes, textures, palettes and maps the scenes draw from, built once
// by the precalculation.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"
#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"

constexpr int32_t SCENE_MESH_COUNT = 15;
constexpr int32_t BLOB_MAP_SIZE = 256 * 256;

// The show draws 4, 5, 12 and 13; 10 and 14 are parts appended to 13.
extern Mesh sceneMeshes[SCENE_MESH_COUNT];

extern Texture256 texture2;  // image 1
extern Texture256 texture3;  // image 2
extern Texture256 texture4;  // image 3
extern uint16_t palette1[256];  // image 1's palette, for the warped picture

// Two identical 256 x 256 byte maps back to back; the tunnel reads from row
// 128 of the first one and runs on into the second.
extern uint8_t blobTextureMap[2 * BLOB_MAP_SIZE];
extern uint16_t blobPalette[SHADE_TABLE_SIZE];
