// Triangle rasterizer: span fillers, triangle entry with depth clipping.
#pragma once
#include <cstdint>

#include "raster/raster_types.h"

constexpr int32_t RECIPROCAL_TABLE_SIZE = 2048;
extern int32_t reciprocalTable[RECIPROCAL_TABLE_SIZE];
void buildReciprocalTable();

// Flat fillers: sort in place and write the sorted 24.8 coordinates back.
void fillFlat(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
void fillFlatClipped(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
void fillTexture(const RasterTriangle& tri);
void fillTextureClipped(const RasterTriangle& tri);
void fillTextureAlt(const RasterTriangle& tri);
void fillTextureAltClipped(const RasterTriangle& tri);

// Entry points; they read and rewrite the given triangle (the context's).
void drawTriangle(RasterTriangle* tri);
void drawTriangleUnclipped(RasterTriangle* tri);
void drawTriangleClipped(RasterTriangle* tri);
