// The fixed-point formats of the picture code and the integer helpers they share.
//
// Every format is a plain int32_t whose name says where the binary point sits:
//   Edge24_8          rasterizer edge positions and per-row slopes, in pixels
//   Gradient16_16     texture coordinate gradients, reciprocals and 1/z, in texels
//   Grid8_8           ray-cast grid points: texture coordinates and distance
//   AngleAccumulator  65536 units per turn; >> ANGLE_ACCUMULATOR_SHIFT gives the
//                     1024ths of a turn the cosine table takes (low 10 bits count)
//   F8  (1.0 = 256)   matrix elements, quaternions, scale factors, unit normals
//   F24 (1.0 = 2^24)  cosine table entries and sinCos results
// Right shifts are arithmetic, divisions truncate toward zero and every sum and
// product wraps at 32 bits (the build sets -fwrapv for that).
#pragma once
#include <climits>
#include <cstdint>

using Edge24_8 = int32_t;
using Gradient16_16 = int32_t;
using Grid8_8 = int32_t;
using AngleAccumulator = int32_t;

constexpr int32_t ANGLE_ACCUMULATOR_SHIFT = 6;

// Pixel coordinate to the edge position at the pixel centre.
inline Edge24_8 toEdge(int32_t pixel) { return pixel * 256 + 128; }

// a / b truncated toward zero, or a when b is 0. The one quotient that does
// not fit, INT32_MIN / -1, wraps back to INT32_MIN instead of raising a
// hardware divide fault. Inline: every projection, normalisation and depth
// cut uses it.
inline int32_t safeDiv(int32_t a, int32_t b) {
    if (b == 0) return a;
    if (a == INT32_MIN && b == -1) return INT32_MIN;
    return a / b;
}

inline int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
