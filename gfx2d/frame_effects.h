// Full-frame effects: clearing, halving, the warped, blurred palette picture
// and the mosaic, all on the render context's frame.
#pragma once
#include <cstdint>

#include "base/frame_buffers.h"

// The warp map covers the shown picture.
constexpr int32_t WARP_WIDTH = FRAME_WIDTH;
constexpr int32_t WARP_HEIGHT = VISIBLE_ROWS;
constexpr int32_t WARP_PIXELS = WARP_WIDTH * WARP_HEIGHT;
// Highest map value, so that a scroll of up to 255 bytes stays inside a
// 65536-byte image.
constexpr uint32_t WARP_MAX_ADDRESS = 65535 - 255;

constexpr int32_t MOSAIC_COLUMNS = 32;
constexpr int32_t MOSAIC_ROWS = 18;
constexpr int32_t MOSAIC_SAMPLES = MOSAIC_COLUMNS * MOSAIC_ROWS;  // 576

// Every pixel of the raster to colour.
void clearFrame(uint16_t colour);
// Every pixel of the raster to half() of itself.
void halveFrame();

// Writes the first 400 x 225 pixels of the frame buffer (stride 400): each
// pixel is palette[min(bias + (C + 2 (L + R + U + D)) / 9, 255)], where C is
// image[map[i]] and L, R, U, D are the same for the screen neighbours (the
// centre stands in for neighbours beyond the picture's edges). map holds
// WARP_PIXELS addresses; each plus the image's scroll must stay below 65536.
void drawBlurredIndexed(const uint16_t* map, const uint8_t* image, const uint16_t* palette,
                        int32_t bias);

// Samples the frame on a 32 x 18 grid: out[r * 32 + k] is the pixel at row
// r * (H / 18), column k * (W / 32), with W x H the raster size.
void sampleFrameGrid(uint16_t* out);
// The grid's spacing: H / 18 rows, W / 32 columns.
int32_t sampleGridRowStep();
int32_t sampleGridColumnStep();

// Redraws the frame as 32 x 18 blocks of (sample >> 1) & 0x782f, each framed
// by a one-pixel border of colour, centred with margins of colour. Rows below
// the last block row and its bottom margin are left as they are.
void drawMosaic(const uint16_t* grid, uint16_t colour);
// Whether drawMosaic overwrites every pixel of raster rows first..last, so
// that what was there before shows only through the samples.
bool mosaicCoversRows(int32_t first, int32_t last);
