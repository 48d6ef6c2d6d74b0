// Mirrored tile and brick-laid tiling of the tunnel's byte maps.
#include "scenes/blob_maps.h"

void buildMirroredTile(const uint8_t* source, uint8_t tile[TILE_HEIGHT][TILE_WIDTH]) {
    for (int32_t r = 0; r < TILE_HEIGHT; ++r) {
        for (int32_t i = 0; i < TILE_SOURCE_WIDTH; ++i) {
            tile[r][i] = source[r * TILE_SOURCE_WIDTH + i];
            tile[r][TILE_WIDTH - 1 - i] = source[r * TILE_SOURCE_WIDTH + i];
        }
    }
}

void tileBlobMap(const uint8_t tile[TILE_HEIGHT][TILE_WIDTH], uint8_t* map) {
    for (int32_t band = 0; band < 4; ++band) {
        uint8_t* top = map + band * 64 * 256;
        uint8_t* shifted = top + 32 * 256;
        for (int32_t r = 0; r < TILE_HEIGHT; ++r) {
            for (int32_t x = 0; x < TILE_WIDTH; ++x) {
                const uint8_t v = tile[r][x];
                uint8_t* row = top + r * 256;
                row[x] = row[x + 64] = row[x + 128] = row[x + 192] = v;
                // The shifted row wraps its first and last copy around the map's edge.
                uint8_t* brick = shifted + r * 256;
                brick[(x + 32) & 255] = v;
                brick[x + 96] = v;
                brick[x + 160] = v;
                brick[(x + 224) & 255] = v;
            }
        }
    }
}
