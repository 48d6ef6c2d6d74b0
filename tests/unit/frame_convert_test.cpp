// RGB565 to RGBA8888 conversion and the texture image the picture goes into.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/frame_buffers.h"
#include "display/frame_convert.h"

namespace {
// Checks how 16-bit pixels widen to four bytes, and that the picture lands in the corner of a
// larger square texture without touching the rest. The single-pixel test settles the colour rule,
// and the whole-frame test then takes rgb565ToRgba as its reference. That test fills the global
// FrameBuffer itself before converting; the others bring their own buffers.
struct Rgba { uint8_t r, g, b, a; };

Rgba bytesOf(uint32_t word) {
    Rgba out;
    std::memcpy(&out, &word, 4);  // memory order is what the texture upload reads
    return out;
}
}  // namespace

TEST(FrameConvert, ColoursWidenWithoutLowBitReplication) {
    struct Case { uint16_t pixel; Rgba rgba; };
    // Five-bit 31 becomes 31 << 3 = 248 and six-bit 63 becomes 63 << 2 = 252, not 255. 0x0821 sets
    // the lowest bit of each channel.
    const Case cases[] = {
        {0xF800, {248, 0, 0, 255}}, {0x07E0, {0, 252, 0, 255}}, {0x001F, {0, 0, 248, 255}},
        {0x0000, {0, 0, 0, 255}},   {0xFFFF, {248, 252, 248, 255}}, {0x0821, {8, 4, 8, 255}},
    };
    for (const Case& c : cases) {
        const Rgba got = bytesOf(rgb565ToRgba(c.pixel));
        EXPECT_EQ(got.r, c.rgba.r) << std::hex << c.pixel;
        EXPECT_EQ(got.g, c.rgba.g) << std::hex << c.pixel;
        EXPECT_EQ(got.b, c.rgba.b) << std::hex << c.pixel;
        EXPECT_EQ(got.a, c.rgba.a) << std::hex << c.pixel;
    }
    EXPECT_EQ(rgb565ToRgba(0xF800), 0xFF0000F8u);
}

TEST(FrameConvert, ConvertsEveryFramePixelAndNothingMore) {
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) FrameBuffer[i] = static_cast<uint16_t>(i * 7);
    // The extra word at the end is a guard against writing too far.
    std::vector<uint32_t> out(FRAME_PIXELS + 1, 0xDEADBEEFu);
    convertFrameToRGBA(out.data());
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) {
        ASSERT_EQ(out[i], rgb565ToRgba(static_cast<uint16_t>(i * 7))) << i;
    }
    EXPECT_EQ(out[FRAME_PIXELS], 0xDEADBEEFu);
}

TEST(FrameConvert, FillTextureImageSetsAlphaOverBlackAndIgnoresEmptySizes) {
    std::vector<uint8_t> image(4 * 4 * 4 + 4, 7);
    fillTextureImage(image.data(), 4, 255);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image[i * 4 + 0], 0);
        EXPECT_EQ(image[i * 4 + 1], 0);
        EXPECT_EQ(image[i * 4 + 2], 0);
        EXPECT_EQ(image[i * 4 + 3], 255);
    }
    EXPECT_EQ(image[64], 7);  // past size x size texels

    std::vector<uint8_t> untouched(64, 7);
    fillTextureImage(untouched.data(), 0, 255);
    // (-4) * (-4) is 16, so a check of the product alone would let this call overwrite all 64
    // bytes.
    fillTextureImage(untouched.data(), -4, 255);
    for (uint8_t b : untouched) EXPECT_EQ(b, 7);
}

TEST(FrameConvert, PictureCopyFillsOnlyTheVisibleTopLeft) {
    static uint32_t source[FRAME_PIXELS];
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) source[i] = 0x01000000u + static_cast<uint32_t>(i);
    static uint32_t image[SCREEN_TEXTURE_SIZE * SCREEN_TEXTURE_SIZE];
    for (uint32_t& t : image) t = 0xFF000000u;  // opaque black
    copyPictureIntoImage(source, 400, 225, reinterpret_cast<uint8_t*>(image));
    for (int32_t y = 0; y < SCREEN_TEXTURE_SIZE; ++y) {
        for (int32_t x = 0; x < SCREEN_TEXTURE_SIZE; ++x) {
            // Source rows are packed 400 apart but image rows are SCREEN_TEXTURE_SIZE apart, so
            // source[400] belongs at the start of image row 1.
            const uint32_t expected =
                (x < 400 && y < 225) ? source[y * 400 + x] : 0xFF000000u;
            ASSERT_EQ(image[y * SCREEN_TEXTURE_SIZE + x], expected) << x << "," << y;
        }
    }
}
