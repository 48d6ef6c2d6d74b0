// Ray-cast blob field: a grid of rays, then 8 x 8 blocks filled by
// interpolation column by column.
#include "engine3d/blob_field.h"

#include <cstddef>

#include "engine3d/render_scratch.h"
#include "raster/raster.h"

namespace {

constexpr int32_t RAY_DEPTH = 4800;
constexpr int32_t DISTANCE_NUMERATOR = 306944;
constexpr int32_t DISTANCE_CAP = 250;
constexpr int32_t FULL_LEVEL = 32;

// Casts one ray per grid point. The ray's x starts at cx * 256 on the left
// and falls by du per column; its y starts at cy * 256 at the top and falls
// by dv per row.
void castRays(const Matrix4& M, int32_t phase, bool tunnel, int32_t width, int32_t height,
              int32_t columns) {
    const int32_t cx = width / 8, cy = height / 8;
    const int32_t du = 65536 / ((cx + 1) * 256 / (2 * cx + 1));
    const int32_t dv = 65536 / ((cy + 1) * 256 / (2 * cy + 1));
    const int32_t halfColumns = width / 16, halfRows = height / 16;
    BlobGridPoint* const blobGrid = renderScratch->blobGrid;
    int32_t y = cy * 256;
    for (int32_t r = 0; r <= 2 * halfRows; ++r, y -= dv) {
        BlobGridPoint* point = blobGrid + r * columns;
        int32_t x = cx * 256;
        for (int32_t c = 0; c <= 2 * halfColumns; ++c, x -= du, ++point) {
            const Vec3i d3 = matApply(Vec3i{x, y, RAY_DEPTH}, M);
            const int32_t radial = isqrt(d3.x * d3.x + (tunnel ? d3.y * d3.y : 0) + 1);
            const int32_t d = safeDiv(DISTANCE_NUMERATOR, radial + 1);
            const int32_t around = (d3.y * d) >> 13;
            point->u = (((d3.z * d) >> 12) + phase) << 8;
            point->v = ((around * around) >> 3) << 8;
            point->s = minInt(d, DISTANCE_CAP) << 8;
        }
    }
}

// One 8 x 8 block from its four corner points, left to right in columns,
// each column top to bottom. Values step by additions only; v runs down the
// left edge's slope in every column.
//
// The pixel loop is the hottest code of its scene, so it is kept to a few
// register operations per pixel:
//  - The level needs no clamp. Every corner's s is a multiple of 256 in
//    0..250 * 256 (d is never negative: the root is not, so its divisor is
//    positive), so each >> 3 step divides exactly and every interpolated s
//    stays between the corners' values: s >> 11 is 0..31, below the clamp at
//    32. The shade row is then the full-colour row (32) less (s >> 11) rows,
//    one shift and mask from s.
//  - u, v and s step as unsigned: the sums wrap alike and, with s never
//    negative, every shift and mask below reads the same bits as the signed
//    values would; unsigned indices need no sign extension.
//  - The steps along the column (differences of bottom and top) stay signed:
//    their >> 3 rounds towards minus infinity.
//  - __restrict: the frame is written through p only, so the compiler may
//    keep the tables' addresses and the running values in registers.
//  - FIXED_STRIDE > 0 makes the row stride a constant: the eight rows of an
//    unrolled column are then fixed offsets from one pointer instead of eight
//    addresses kept in registers or on the stack. 0 takes runStride.
template <int32_t FIXED_STRIDE>
void fillBlock(uint16_t* __restrict topLeft, int32_t runStride, const BlobGridPoint& p00,
               const BlobGridPoint& p01, const BlobGridPoint& p10, const BlobGridPoint& p11,
               const uint8_t* __restrict texture, const uint16_t* __restrict fullShade) {
    const int32_t stepUT = (p01.u - p00.u) >> 3, stepVT = (p01.v - p00.v) >> 3;
    const int32_t stepST = (p01.s - p00.s) >> 3;
    const int32_t stepUB = (p11.u - p10.u) >> 3, stepSB = (p11.s - p10.s) >> 3;
    const uint32_t stepV = static_cast<uint32_t>((p10.v - p00.v) >> 3);
    const int32_t stride = FIXED_STRIDE > 0 ? FIXED_STRIDE : runStride;
    int32_t uT = p00.u, vT = p00.v, sT = p00.s, uB = p10.u, sB = p10.s;
    for (int32_t j = 0; j < 8; ++j) {
        const uint32_t stepU = static_cast<uint32_t>((uB - uT) >> 3);
        const uint32_t stepS = static_cast<uint32_t>((sB - sT) >> 3);
        uint32_t u = static_cast<uint32_t>(uT), v = static_cast<uint32_t>(vT);
        uint32_t s = static_cast<uint32_t>(sT);
        uint16_t* __restrict p = topLeft + j;
#pragma GCC unroll 8
        for (int32_t i = 0; i < 8; ++i) {
            // Texture row from v, column from u; the row offset and the column
            // never share a bit, so the sum is their OR.
            const uint32_t texel = (texture + (v & 0xff00u))[(u >> 8) & 0xffu];
            // (s >> 11) << 8: the level's distance below the full-colour row.
            const uint32_t darker = (s >> 3) & ~0xffu;
            *p = (fullShade - darker)[texel];
            p += stride;
            u += stepU;
            v += stepV;
            s += stepS;
        }
        uT += stepUT;
        vT += stepVT;
        sT += stepST;
        uB += stepUB;
        sB += stepSB;
    }
}

// The pixel of column j, row i of a block whose other pixels are not drawn:
// fillBlock's running sums in closed form. n additions of one step wrap to
// n times the step, so every value is the one the column walk reaches.
inline uint16_t blockPixel(int32_t j, int32_t i, const BlobGridPoint& p00, const BlobGridPoint& p01,
                           const BlobGridPoint& p10, const BlobGridPoint& p11, const uint8_t* texture,
                           const uint16_t* fullShade) {
    const int32_t uT = p00.u + j * ((p01.u - p00.u) >> 3);
    const int32_t vT = p00.v + j * ((p01.v - p00.v) >> 3);
    const int32_t sT = p00.s + j * ((p01.s - p00.s) >> 3);
    const int32_t uB = p10.u + j * ((p11.u - p10.u) >> 3);
    const int32_t sB = p10.s + j * ((p11.s - p10.s) >> 3);
    const uint32_t u = static_cast<uint32_t>(uT) + static_cast<uint32_t>(i) * static_cast<uint32_t>((uB - uT) >> 3);
    const uint32_t v = static_cast<uint32_t>(vT) + static_cast<uint32_t>(i) * static_cast<uint32_t>((p10.v - p00.v) >> 3);
    const uint32_t s = static_cast<uint32_t>(sT) + static_cast<uint32_t>(i) * static_cast<uint32_t>((sB - sT) >> 3);
    const uint32_t texel = (texture + (v & 0xff00u))[(u >> 8) & 0xffu];
    return (fullShade - ((s >> 3) & ~0xffu))[texel];
}

// Casts the rays of the frame's raster; false when the grid has no room for it.
bool castFrameRays(const Matrix4& M, int32_t phase, uint8_t tunnel) {
    const int32_t width = rasterWidth(), height = rasterHeight();
    const int32_t columns = width / 8 + 1;
    if (columns > BLOB_GRID_MAX_COLUMNS || 2 * (height / 16) + 1 > BLOB_GRID_MAX_ROWS) return false;
    castRays(M, phase, tunnel != 0, width, height, columns);
    return true;
}

}  // namespace

int32_t blobFieldRows() { return 8 * (rasterHeight() / 8 - 4); }

void drawBlobField(Matrix4 M, const uint8_t* texture, const uint16_t* shade, int32_t phase,
                   int32_t firstRow, uint8_t tunnel) {
    if (!castFrameRays(M, phase, tunnel)) return;
    const int32_t width = rasterWidth(), height = rasterHeight();
    const int32_t columns = width / 8 + 1;
    uint16_t* const frame = renderContext.frameBuffer;
    const uint16_t* const fullShade = shade + (FULL_LEVEL << 8);
    const BlobGridPoint* const blobGrid = renderScratch->blobGrid;
    for (int32_t R = 0; R <= height / 8 - 5; ++R) {
        uint16_t* rowStart = frame + static_cast<ptrdiff_t>(firstRow + 8 * R) * width;
        const BlobGridPoint* top = blobGrid + R * columns;
        const BlobGridPoint* bottom = top + columns;
        for (int32_t C = 0; C < width / 8; ++C) {
            // The show's raster is the frame's width.
            if (width == FRAME_WIDTH) {
                fillBlock<FRAME_WIDTH>(rowStart + 8 * C, width, top[C], top[C + 1], bottom[C], bottom[C + 1], texture, fullShade);
            } else {
                fillBlock<0>(rowStart + 8 * C, width, top[C], top[C + 1], bottom[C], bottom[C + 1], texture, fullShade);
            }
        }
    }
}

void drawBlobFieldOnGrid(Matrix4 M, const uint8_t* texture, const uint16_t* shade, int32_t phase,
                         int32_t firstRow, uint8_t tunnel, int32_t rowStep, int32_t columnStep) {
    if (rowStep <= 0 || columnStep <= 0) return;
    if (!castFrameRays(M, phase, tunnel)) return;
    const int32_t width = rasterWidth();
    const int32_t columns = width / 8 + 1;
    const int32_t bandRows = blobFieldRows();
    uint16_t* const frame = renderContext.frameBuffer;
    const uint16_t* const fullShade = shade + (FULL_LEVEL << 8);
    const BlobGridPoint* const blobGrid = renderScratch->blobGrid;
    // The first grid row at or below the band's top; frame rows count from 0.
    int32_t y = firstRow <= 0 ? 0 : (firstRow + rowStep - 1) / rowStep * rowStep;
    for (; y < firstRow + bandRows; y += rowStep) {
        const int32_t bandY = y - firstRow;
        const BlobGridPoint* top = blobGrid + (bandY >> 3) * columns;
        const BlobGridPoint* bottom = top + columns;
        uint16_t* row = frame + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = 0; x < 8 * (width / 8); x += columnStep) {
            const int32_t C = x >> 3;
            row[x] = blockPixel(x & 7, bandY & 7, top[C], top[C + 1], bottom[C], bottom[C + 1], texture, fullShade);
        }
    }
}
