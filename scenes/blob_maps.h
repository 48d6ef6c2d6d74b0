// The byte maps of the tunnel background, tiled from one 32 x 32 pattern.
#pragma once
#include <cstdint>

constexpr int32_t TILE_SOURCE_WIDTH = 32;  // 32 rows of 32 bytes
constexpr int32_t TILE_WIDTH = 64;        // mirrored: 64 bytes wide, 32 rows
constexpr int32_t TILE_HEIGHT = 32;

// tile[r][i] = tile[r][63 - i] = source[r * 32 + i]: symmetric left-right.
void buildMirroredTile(const uint8_t* source, uint8_t tile[TILE_HEIGHT][TILE_WIDTH]);
// Fills one 256 x 256 map with the tile in four bands of 64 rows; the lower
// half of each band is shifted right by 32 columns, like bricks.
void tileBlobMap(const uint8_t tile[TILE_HEIGHT][TILE_WIDTH], uint8_t* map);
