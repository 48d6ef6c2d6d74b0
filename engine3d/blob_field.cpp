// Ray-cast blob field: a grid of rays, then 8 x 8 blocks filled by
// interpolation column by column.
#include "engine3d/blob_field.h"

#include <cstddef>

#include "gfx2d/render_context.h"

GuardedTable<BlobGridPoint, BLOB_GRID_CAPACITY> blobGridTable;
BlobGridPoint (&blobGrid)[BLOB_GRID_CAPACITY] = blobGridTable.entries;

namespace {

constexpr int32_t RAY_DEPTH = 4800;
constexpr int32_t DISTANCE_NUMERATOR = 306944;
constexpr int32_t DISTANCE_CAP = 250;
constexpr int32_t FULL_LEVEL = 32;

int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }

// Casts one ray per grid point. The ray's x starts at cx * 256 on the left
// and falls by du per column; its y starts at cy * 256 at the top and falls
// by dv per row.
void castRays(const Matrix4& M, int32_t phase, bool tunnel, int32_t width, int32_t height,
              int32_t columns) {
    const int32_t cx = width / 8, cy = height / 8;
    const int32_t du = 65536 / ((cx + 1) * 256 / (2 * cx + 1));
    const int32_t dv = 65536 / ((cy + 1) * 256 / (2 * cy + 1));
    const int32_t halfColumns = width / 16, halfRows = height / 16;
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
void fillBlock(uint16_t* topLeft, int32_t stride, const BlobGridPoint& p00, const BlobGridPoint& p01,
               const BlobGridPoint& p10, const BlobGridPoint& p11, const uint8_t* texture,
               const uint16_t* shade) {
    const int32_t stepUT = (p01.u - p00.u) >> 3, stepVT = (p01.v - p00.v) >> 3;
    const int32_t stepST = (p01.s - p00.s) >> 3;
    const int32_t stepUB = (p11.u - p10.u) >> 3, stepSB = (p11.s - p10.s) >> 3;
    const int32_t stepV = (p10.v - p00.v) >> 3;
    int32_t uT = p00.u, vT = p00.v, sT = p00.s, uB = p10.u, sB = p10.s;
    for (int32_t j = 0; j < 8; ++j) {
        const int32_t stepU = (uB - uT) >> 3, stepS = (sB - sT) >> 3;
        int32_t u = uT, v = vT, s = sT;
        uint16_t* p = topLeft + j;
        for (int32_t i = 0; i < 8; ++i) {
            const uint8_t texel = texture[(v & 0xff00) | ((u >> 8) & 0xff)];
            // s stays within 0..250 * 256, so the level is 0..31.
            const int32_t level = minInt(s >> 11, FULL_LEVEL);
            *p = shade[((FULL_LEVEL - level) << 8) + texel];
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

}  // namespace

void drawBlobField(Matrix4 M, const uint8_t* texture, const uint16_t* shade, int32_t phase,
                   int32_t firstRow, uint8_t tunnel) {
    const int32_t width = screenConfig.rasterWidth, height = screenConfig.rasterHeight;
    const int32_t columns = width / 8 + 1;
    // The grid has room for the frame's raster only.
    if (columns > BLOB_GRID_MAX_COLUMNS || 2 * (height / 16) + 1 > BLOB_GRID_MAX_ROWS) {
        return;
    }
    castRays(M, phase, tunnel != 0, width, height, columns);

    uint16_t* const frame = renderContext.frameBuffer;
    for (int32_t R = 0; R <= height / 8 - 5; ++R) {
        uint16_t* rowStart = frame + static_cast<ptrdiff_t>(firstRow + 8 * R) * width;
        const BlobGridPoint* top = blobGrid + R * columns;
        const BlobGridPoint* bottom = top + columns;
        for (int32_t C = 0; C < width / 8; ++C) {
            fillBlock(rowStart + 8 * C, width, top[C], top[C + 1], bottom[C], bottom[C + 1], texture, shade);
        }
    }
}
