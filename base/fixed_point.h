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
using F8 = int32_t;
using F24 = int32_t;

constexpr int32_t ANGLE_ACCUMULATOR_SHIFT = 6;
constexpr F8 F8_ONE = 256;
constexpr F24 F24_ONE = 1 << 24;

// a times the F8 factor f, in a's format: the 32-bit product, then one
// arithmetic shift (a product beyond 32 bits wraps first).
inline int32_t mulF8(int32_t a, F8 f) { return (a * f) >> 8; }

// a times the F24 factor f, in a's format: the 64-bit product, one
// arithmetic shift, then its low 32 bits.
inline int32_t mulF24(int32_t a, F24 f) {
    const int64_t product = static_cast<int64_t>(a) * f;
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 24));
}

// Pixel coordinate to the edge position at the pixel centre.
inline Edge24_8 toEdge(int32_t pixel) { return pixel * 256 + 128; }

// ARM cores without a divide instruction (ARMv6, ARMv7-A) would call a
// library routine for every quotient; their floating-point unit's double
// division gives the same truncated quotient in a few instructions. A 32-bit
// quotient a / b that is not whole lies at least 1 / |b| from the next whole
// number, while the rounding error of the double quotient stays below
// |a / b| * 2^-53 < 2^-22 / |b|, so the truncation lands on the same side.
#if defined(__arm__) && !defined(__ARM_FEATURE_IDIV) && defined(__ARM_FP) && (__ARM_FP & 8)
#define CATHODE_DIVIDE_IN_DOUBLE 1
#endif

// a / b truncated toward zero, for b != 0 and not INT32_MIN / -1.
inline int32_t truncatedDiv(int32_t a, int32_t b) {
#ifdef CATHODE_DIVIDE_IN_DOUBLE
    return static_cast<int32_t>(static_cast<double>(a) / static_cast<double>(b));
#else
    return a / b;
#endif
}

// a / b truncated toward zero, or a when b is 0. The one quotient that does
// not fit, INT32_MIN / -1, wraps back to INT32_MIN instead of raising a
// hardware divide fault. Inline: every projection, normalisation and depth
// cut uses it.
inline int32_t safeDiv(int32_t a, int32_t b) {
    if (b == 0) return a;
    if (a == INT32_MIN && b == -1) return INT32_MIN;
    return truncatedDiv(a, b);
}

inline int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
