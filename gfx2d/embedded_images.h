// The palette images, warp map and wall tile carried inside the program.
#pragma once
#include <cstdint>

#include "gfx2d/indexed_image.h"

constexpr int32_t TILE_SOURCE_SIZE = 32;  // 32 rows of 32 bytes

// Image 1: the studio sphere map (environment map and warp-effect source;
// its palette runs from dark at index 0 to bright at 255).
IndexedImage embeddedImage1();
// Image 2: hull plating for the textured objects.
IndexedImage embeddedImage2();
// Image 3: a sunset landscape.
IndexedImage embeddedImage3();
// 400 x 225 addresses into a 256 x 256 index image, each at most 65280.
const uint16_t* embeddedWarpMap();
// The 32 x 32 source of the tunnel-wall tile.
const uint8_t* embeddedTileSource();
