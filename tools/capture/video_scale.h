// Enlarging the 400 x 225 picture into a video frame of any size.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/capture/capture_options.h"

// Where the picture lands in the frame: as large as fits with its own
// shape, centred; the rest is black.
struct PictureRect {
    int32_t x, y, width, height;
};
PictureRect fitPicture(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight);

// One output coordinate's two source neighbours along an axis and the
// second one's share in 1/256 (with no share, second is first).
struct AxisTap {
    int32_t first;
    int32_t second;
    int32_t weight;  // 0..255
};

// Taps of dstSize output coordinates sampling srcSize source ones: linear
// filtering with texel centres and clamped edges, applied to the source
// enlarged `factor` times by pixel repetition (factor 1: plain linear
// filtering).
std::vector<AxisTap> axisTaps(int32_t srcSize, int32_t factor, int32_t dstSize);

// Everything the per-frame scaling needs, built once.
struct VideoScaler {
    int32_t frameWidth;
    int32_t frameHeight;
    PictureRect picture;
    int32_t sourceWidth;
    int32_t sourceRows;
    std::vector<AxisTap> columns;  // per picture column
    std::vector<AxisTap> rows;     // per picture row
    std::vector<uint16_t> widened; // source rows filtered across, 8.8 per channel
};

// Nearest: repeats every pixel by the largest whole factor that fits both
// axes, then filters the remainder; smooth: filters the picture directly.
VideoScaler makeVideoScaler(int32_t frameWidth, int32_t frameHeight, int32_t sourceWidth, int32_t sourceRows,
                            VideoScale mode);

// Writes the picture area of an RGB24 frame (frameWidth x frameHeight x 3
// bytes) from `source`, RGBA words (bytes R, G, B, A) with a row stride of
// sourceStride words. The black bars are left as they are.
void scaleToVideoFrame(VideoScaler& scaler, const uint32_t* source, int32_t sourceStride, uint8_t* frame);
