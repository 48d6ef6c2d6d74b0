// Ray-cast tunnel (or pair of walls) background: rays at the corners of 8 x 8
// blocks, texture coordinates and shade interpolated inside each block.
#pragma once
#include <cstdint>

#include "base/frame_buffers.h"
#include "engine3d/fixed_math.h"

// One ray's result: u along the tunnel, v around it, s the distance (which
// picks the shade level).
struct BlobGridPoint {
    Grid8_8 u, v, s;
};

// (W/8 + 1) x (2 (H/16) + 1) points, row-major, for rasters up to the frame's
// size; consecutive points are 8 pixels apart across and down.
constexpr int32_t BLOB_GRID_MAX_COLUMNS = FRAME_WIDTH / 8 + 1;
constexpr int32_t BLOB_GRID_MAX_ROWS = 2 * (FRAME_HEIGHT / 16) + 1;
constexpr int32_t BLOB_GRID_CAPACITY = BLOB_GRID_MAX_COLUMNS * BLOB_GRID_MAX_ROWS;
// The grid is renderScratch's blobGrid (engine3d/render_scratch.h).

// Fills H/8 - 4 block rows of the frame from firstRow down (the caller keeps
// them inside the frame) with the surface seen through camera rotation M.
// texture: 256 x 256 byte texels, row-major; shade: a 66-level shade table
// (level 32 full colour, lower levels darker); phase scrolls along the
// tunnel; tunnel non-zero measures distance from the axis in x and y (round
// tunnel), zero in x only (two walls). Rasters larger than the frame are not
// drawn.
int32_t blobFieldRows();  // 8 (H/8 - 4)
void drawBlobField(Matrix4 M, const uint8_t* texture, const uint16_t* shade, int32_t phase,
                   int32_t firstRow, uint8_t tunnel);

// The same field, but only its pixels in frame rows that are multiples of
// rowStep and columns that are multiples of columnStep: for a picture that
// reads the field at those points only and covers the rest. Each of them
// gets the value drawBlobField gives it; no other pixel is written.
void drawBlobFieldOnGrid(Matrix4 M, const uint8_t* texture, const uint16_t* shade, int32_t phase,
                         int32_t firstRow, uint8_t tunnel, int32_t rowStep, int32_t columnStep);
