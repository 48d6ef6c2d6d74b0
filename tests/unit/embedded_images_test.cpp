// The embedded pictures, warp map and tile keep the properties the effects
// rely on.
#include <gtest/gtest.h>

#include "embedded_assets.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"

TEST(EmbeddedImages, HaveTheirSizes) {
    struct Case { const char* name; size_t size; };
    const Case cases[] = {{"image1.idx", 65536}, {"image1.pal", 512}, {"image2.idx", 65536},
                          {"image2.pal", 512},   {"image3.idx", 65536}, {"image3.pal", 512},
                          {"warpmap.bin", 180000}, {"tile.bin", 1024}};
    for (const Case& c : cases) {
        const EmbeddedAsset* found = nullptr;
        for (const EmbeddedAsset* a = embeddedAssets; a->name; ++a) {
            if (std::string(a->name) == c.name) found = a;
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(static_cast<size_t>(found->end - found->begin), c.size) << c.name;
    }
    EXPECT_EQ(embeddedImage1().pixels, asset_image1_idx);
    EXPECT_EQ(embeddedImage3().palette, asset_image3_pal);
}

// Any scroll of 0..255 bytes added to a map value stays inside the image.
TEST(EmbeddedWarpMap, StaysWithinItsBound) {
    const uint16_t* map = embeddedWarpMap();
    uint32_t highest = 0;
    for (int i = 0; i < WARP_PIXELS; ++i) highest = map[i] > highest ? map[i] : highest;
    EXPECT_LE(highest, WARP_MAX_ADDRESS);
    EXPECT_EQ(map[1], asset_warpmap_bin[2] | asset_warpmap_bin[3] << 8);  // little-endian
}

// The warp effect adds a brightness bias to image 1's indices: its palette
// must brighten channel by channel from index 0 to 255.
TEST(EmbeddedImage1, PaletteRunsFromDarkToBright) {
    uint16_t palette[256];
    loadPalette(embeddedImage1().palette, palette);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(palette[i] >> 11, palette[i - 1] >> 11) << "red at " << i;
        EXPECT_GE((palette[i] >> 5) & 63, (palette[i - 1] >> 5) & 63) << "green at " << i;
        EXPECT_GE(palette[i] & 31, palette[i - 1] & 31) << "blue at " << i;
    }
    EXPECT_LT(palette[0], 0x1000);
    EXPECT_GT(palette[255] >> 11, 28);
}

// Only bytes 254, 255 and 0..13 survive the wall maps' +2 and x16 as
// distinct levels; the tile uses no other byte.
TEST(EmbeddedTile, UsesOnlyTheBytesThatKeepALevel) {
    const uint8_t* tile = embeddedTileSource();
    for (int i = 0; i < TILE_SOURCE_SIZE * TILE_SOURCE_SIZE; ++i) {
        EXPECT_TRUE(tile[i] >= 254 || tile[i] <= 13) << "byte " << int(tile[i]) << " at " << i;
    }
}
