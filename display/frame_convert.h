// RGB565 frame to RGBA8888 words, and the copy into the texture image.
#pragma once
#include <cstdint>

constexpr int32_t SCREEN_TEXTURE_SIZE = 512;

// One RGB565 pixel as the word A << 24 | B << 16 | G << 8 | R (bytes R, G,
// B, A in memory on a little-endian machine), A = 255.
inline uint32_t rgb565ToRgba(uint16_t p) {
    const uint32_t r = static_cast<uint32_t>(p >> 11) << 3;
    const uint32_t g = static_cast<uint32_t>((p >> 5) & 63) << 2;
    const uint32_t b = static_cast<uint32_t>(p & 31) << 3;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// Converts every pixel of the FrameBuffer, guard rows included, into
// consecutive words from destination on.
void convertFrameToRGBA(uint32_t* destination);

// Sets size x size texels of 4 bytes to R = G = B = 0, A = alpha.
void fillTextureImage(uint8_t* image, int32_t size, uint8_t alpha);

// Copies `rows` rows of `width` words (source stride 400 words) to the top
// left of a SCREEN_TEXTURE_SIZE-wide RGBA image; the rest is left as it is.
void copyPictureIntoImage(const uint32_t* source, int32_t width, int32_t rows, uint8_t* image);
