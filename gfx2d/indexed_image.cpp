// Palette loading, image conversion and byte-map arithmetic.
#include "gfx2d/indexed_image.h"

void loadPalette(const uint8_t* bytes, uint16_t* out) {
    for (int32_t i = 0; i < PALETTE_COLOURS; ++i) {
        out[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    }
}

void convertIndexedImage(const uint8_t* indices, const uint16_t* palette, uint16_t* out) {
    for (int32_t i = 0; i < IMAGE_PIXELS; ++i) out[i] = palette[indices[i]];
}

void offsetIndices(const uint8_t* src, uint8_t* dst, int32_t k) {
    // The sum wraps in 8 bits: with k = 2, 254 becomes 0 and 255 becomes 1.
    const uint8_t add = static_cast<uint8_t>(k);
    for (int32_t i = 0; i < IMAGE_PIXELS; ++i) dst[i] = static_cast<uint8_t>(src[i] + add);
}

void scaleBytes(uint8_t* buf, int32_t k, int32_t n) {
    // The product is taken unsigned in 32 bits and saturates at 255.
    const uint32_t factor = static_cast<uint32_t>(k);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = buf[i] * factor;
        buf[i] = static_cast<uint8_t>(p > 255u ? 255u : p);
    }
}
