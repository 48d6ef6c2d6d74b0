// Tiling of the tunnel's byte maps.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/blob_maps.h"

TEST(BlobMaps, MirroredTileBrickLaidOverTheWholeMap) {
    uint8_t source[TILE_SOURCE_WIDTH * TILE_SOURCE_WIDTH];
    // The i / 32 term keeps the rows distinct. With i * 7 alone, rows eight apart would be equal,
    // since 8 * 32 * 7 = 1792 is a multiple of 256.
    for (int i = 0; i < TILE_SOURCE_WIDTH * TILE_SOURCE_WIDTH; ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 32);
    uint8_t tile[TILE_HEIGHT][TILE_WIDTH];
    buildMirroredTile(source, tile);
    for (int r = 0; r < TILE_HEIGHT; ++r)
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(tile[r][i], source[r * 32 + i]);
            ASSERT_EQ(tile[r][63 - i], source[r * 32 + i]);
        }

    std::vector<uint8_t> map(256 * 256, 0xAA);
    tileBlobMap(tile, map.data());
    for (int y = 0; y < 256; ++y) {
        const int r = y % 32;
        const bool shifted = (y % 64) >= 32;
        for (int x = 0; x < 256; ++x) {
            // Adding 256 keeps the dividend from going negative, where % would give a negative
            // column: x = 0 gives 224 % 64 = 32.
            const int column = shifted ? (x - 32 + 256) % 64 : x % 64;
            ASSERT_EQ(map[y * 256 + x], tile[r][column]) << "row " << y << " column " << x;
        }
    }
}
