// RGB565 frame to RGBA8888 words, and the copy into the texture image.
#include "display/frame_convert.h"

#include <cstring>

#include "base/frame_buffers.h"

void convertFrameToRGBA(uint32_t* destination) {
    // The low bits are left 0 rather than replicated: white becomes
    // 248, 252, 248.
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) destination[i] = rgb565ToRgba(FrameBuffer[i]);
}

void fillTextureImage(uint8_t* image, int32_t size, uint8_t alpha) {
    if (size <= 0) return;
    const int64_t texels = static_cast<int64_t>(size) * size;
    for (int64_t i = 0; i < texels; ++i) {
        uint8_t* t = image + i * 4;
        t[0] = 0;
        t[1] = 0;
        t[2] = 0;
        t[3] = alpha;
    }
}

void copyPictureIntoImage(const uint32_t* source, int32_t width, int32_t rows, uint8_t* image) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(image + static_cast<size_t>(r) * SCREEN_TEXTURE_SIZE * 4,
                    source + static_cast<size_t>(r) * FRAME_WIDTH, rowBytes);
    }
}
