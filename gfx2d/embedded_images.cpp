// Access to the embedded image files.
#include "gfx2d/embedded_images.h"

#include "embedded_assets.h"

// The warp map is stored little-endian and read in place (the assembler
// aligns every embedded file to 16 bytes).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the warp map is read as native uint16");

IndexedImage embeddedImage1() { return {asset_image1_idx, asset_image1_pal}; }
IndexedImage embeddedImage2() { return {asset_image2_idx, asset_image2_pal}; }
IndexedImage embeddedImage3() { return {asset_image3_idx, asset_image3_pal}; }

const uint16_t* embeddedWarpMap() { return reinterpret_cast<const uint16_t*>(asset_warpmap_bin); }

const uint8_t* embeddedTileSource() { return asset_tile_bin; }
