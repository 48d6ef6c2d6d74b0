// Pixels written a block at a time: the widest plain store of the machine,
// and a fill of one colour made of it.
#pragma once
#include <cstdint>
#include <cstring>

// Pixels as wide as the machine's widest plain store: 16 bytes in one
// vector register on x86-64 and arm64, 8 bytes in a register pair (one
// doubleword store) on 32-bit ARM without vector unit.
#if defined(__SSE2__) || defined(__aarch64__) || defined(__ARM_NEON)
using PixelBlock = uint32_t __attribute__((vector_size(16)));
#else
using PixelBlock = uint64_t;
#endif
constexpr int32_t PIXELS_PER_BLOCK = static_cast<int32_t>(sizeof(PixelBlock) / sizeof(uint16_t));

// A block holding colour in every pixel.
inline PixelBlock repeatedPixel(uint16_t colour) {
    uint16_t pixels[PIXELS_PER_BLOCK];
    for (uint16_t& p : pixels) p = colour;
    PixelBlock block;
    std::memcpy(&block, pixels, sizeof block);
    return block;
}

// count pixels of one colour from p on: a block per store, then the rest one
// by one; memcpy keeps the stores free of alignment assumptions.
inline void fillPixels(uint16_t* p, int32_t count, uint16_t colour) {
    const PixelBlock block = repeatedPixel(colour);
    uint16_t* const blocksEnd = p + (count / PIXELS_PER_BLOCK) * PIXELS_PER_BLOCK;
    for (; p < blocksEnd; p += PIXELS_PER_BLOCK) std::memcpy(p, &block, sizeof block);
    for (int32_t i = count % PIXELS_PER_BLOCK; i > 0; --i) *p++ = colour;
}
