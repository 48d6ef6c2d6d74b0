// Palette loading, image conversion and the byte-map arithmetic.
#include <gtest/gtest.h>

#include <vector>

#include "gfx2d/indexed_image.h"

// Pins down the byte handling behind 256-colour pictures: palettes are read from byte pairs,
// indices become 16-bit colours, and byte maps are shifted and scaled. Shifting wraps modulo 256
// while scaling saturates, and the last test chains the two in that order.
TEST(LoadPalette, ReadsBigEndianColours) {
    std::vector<uint8_t> bytes(PALETTE_BYTES, 0);
    bytes[0] = 0xF8;  // pure red: the high byte comes first
    bytes[1] = 0x00;
    bytes[2] = 0x12;
    bytes[3] = 0x34;
    bytes[510] = 0xFF;
    bytes[511] = 0xFE;
    uint16_t out[PALETTE_COLOURS];
    loadPalette(bytes.data(), out);
    // 63488 is 0xF800; taking the low byte first would give 248.
    EXPECT_EQ(out[0], 63488);
    EXPECT_EQ(out[1], 0x1234);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[255], 0xFFFE);
}

TEST(ConvertIndexedImage, LooksEveryPixelUpInThePalette) {
    std::vector<uint8_t> indices(IMAGE_PIXELS);
    for (int i = 0; i < IMAGE_PIXELS; ++i) indices[i] = static_cast<uint8_t>(i * 7 + i / 256);
    uint16_t palette[PALETTE_COLOURS];
    // The steps of 251 never wrap within 256 entries, so all colours differ and a wrong lookup
    // shows.
    for (int i = 0; i < PALETTE_COLOURS; ++i) palette[i] = static_cast<uint16_t>(0xFFFF - i * 251);
    std::vector<uint16_t> out(IMAGE_PIXELS, 0);
    convertIndexedImage(indices.data(), palette, out.data());
    for (int i = 0; i < IMAGE_PIXELS; ++i) {
        ASSERT_EQ(out[i], palette[indices[i]]) << "pixel " << i;
    }
}

TEST(OffsetIndices, WrapsModulo256InPlaceAndIntoAnotherBuffer) {
    struct Case { uint8_t in; int32_t k; uint8_t out; };
    const Case cases[] = {{254, 2, 0}, {255, 2, 1}, {13, 2, 15}, {0, -3, 253}, {7, 256, 7}, {100, 0, 100}};
    for (const Case& c : cases) {
        std::vector<uint8_t> buf(IMAGE_PIXELS, c.in);
        offsetIndices(buf.data(), buf.data(), c.k);
        EXPECT_EQ(buf.front(), c.out) << int(c.in) << " + " << c.k;
        EXPECT_EQ(buf.back(), c.out) << int(c.in) << " + " << c.k;
    }
    std::vector<uint8_t> src(IMAGE_PIXELS), dst(IMAGE_PIXELS, 0);
    for (int i = 0; i < IMAGE_PIXELS; ++i) src[i] = static_cast<uint8_t>(i);
    offsetIndices(src.data(), dst.data(), 2);
    for (int i = 0; i < IMAGE_PIXELS; ++i) ASSERT_EQ(dst[i], static_cast<uint8_t>(i + 2)) << i;
    // 300 wraps to 44, and it must still be there: writing to another buffer leaves the source
    // alone.
    EXPECT_EQ(src[300], static_cast<uint8_t>(300));
}

TEST(ScaleBytes, SaturatesAt255AndStopsAfterCount) {
    struct Case { uint8_t in; int32_t k; uint8_t out; };
    // 16 * 16 = 256 is the first product to saturate. A negative factor also ends at 255, not at
    // 0.
    const Case cases[] = {{15, 16, 240}, {16, 16, 255}, {0, 16, 0}, {255, 16, 255},
                          {1, 255, 255}, {3, 1, 3}, {200, 0, 0}, {1, -1, 255}};
    for (const Case& c : cases) {
        uint8_t buf[3] = {c.in, c.in, 77};
        scaleBytes(buf, c.k, 2);
        EXPECT_EQ(buf[0], c.out) << int(c.in) << " x " << c.k;
        EXPECT_EQ(buf[1], c.out) << int(c.in) << " x " << c.k;
        EXPECT_EQ(buf[2], 77);
    }
}

// The tunnel-wall maps go through +2 and then x16: only the bytes 254, 255
// and 0..13 keep distinct levels, every other byte ends at 255.
TEST(OffsetThenScale, LeavesSixteenLevelsAndWhite) {
    std::vector<uint8_t> map(2 * IMAGE_PIXELS);
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i);
    // offsetIndices handles one image per call, so the two images need two calls, while scaleBytes
    // takes a count and covers both at once.
    offsetIndices(map.data(), map.data(), 2);
    offsetIndices(map.data() + IMAGE_PIXELS, map.data() + IMAGE_PIXELS, 2);
    scaleBytes(map.data(), 16, 2 * IMAGE_PIXELS);
    for (size_t i = 0; i < map.size(); ++i) {
        const int b = static_cast<uint8_t>(i);
        // Byte 254 wraps to 0 and stays 0, 255 gives 1 * 16 = 16, 13 gives 15 * 16 = 240, and 14
        // already reaches 256 and saturates.
        const int expected = b >= 254 ? (b - 254) * 16 : (b <= 13 ? (b + 2) * 16 : 255);
        ASSERT_EQ(map[i], expected) << "byte " << b << " at " << i;
    }
}
