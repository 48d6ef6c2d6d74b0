// Palette images carried in the program and their conversion to textures
// and byte maps.
#pragma once
#include <cstdint>

constexpr int32_t IMAGE_SIZE = 256;                       // pixels per row and rows
constexpr int32_t IMAGE_PIXELS = IMAGE_SIZE * IMAGE_SIZE;  // 65536 index bytes
constexpr int32_t PALETTE_COLOURS = 256;
constexpr int32_t PALETTE_BYTES = 2 * PALETTE_COLOURS;   // big-endian RGB565

// A 256 x 256 palette image as embedded: pixels are 256 rows of 256 palette
// indices, row-major; palette is 256 big-endian RGB565 colours (high byte
// first). Both are read-only and have no header.
struct IndexedImage {
    const uint8_t* pixels;
    const uint8_t* palette;
};

// out[i] = (bytes[2i] << 8) | bytes[2i + 1] for the 256 colours.
void loadPalette(const uint8_t* bytes, uint16_t* out);
// out[i] = palette[indices[i]] for the 65536 pixels.
void convertIndexedImage(const uint8_t* indices, const uint16_t* palette, uint16_t* out);
// dst[i] = (src[i] + k) mod 256 for the 65536 bytes; src may equal dst.
void offsetIndices(const uint8_t* src, uint8_t* dst, int32_t k);
// Each of the n bytes b becomes min(b * k, 255), k read as unsigned.
void scaleBytes(uint8_t* buf, int32_t k, int32_t n);
