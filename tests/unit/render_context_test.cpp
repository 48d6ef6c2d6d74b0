// The render context set-up, whole-frame operations and colour builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"

namespace {

// Drives the global renderContext through its setters and reads the results back, then runs the
// whole-frame operations on a private buffer and the colour builders on local arrays. The small
// helpers split and join RGB565 values, so expectations can be written per channel. Because the
// context outlives each test, those that resize it finish with initRenderContext at the normal
// frame size.
int red(uint16_t c) { return c >> 11; }
int green(uint16_t c) { return (c >> 5) & 63; }
int blue(uint16_t c) { return c & 31; }
// Nothing is masked: r and b must stay within 31 and g within 63, or a channel spills into its
// neighbour.
uint16_t rgb(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

}  // namespace

TEST(RenderContextInit, SetsSizesClipDepthAndScreenFields) {
    initRenderContext(400, 227);
    const RenderContext& rc = renderContext;
    EXPECT_EQ(rc.pixelCount, 90800);
    EXPECT_EQ(rc.maxX, 399);
    EXPECT_EQ(rc.maxY, 226);
    EXPECT_EQ(rc.stride, 400);
    EXPECT_EQ(rasterWidth(), 400);
    EXPECT_EQ(rasterHeight(), 227);
    EXPECT_EQ(getClipXMin(), 0);
    EXPECT_EQ(getClipYMin(), 0);
    EXPECT_EQ(getClipXMax(), 399);
    EXPECT_EQ(getClipYMax(), 226);
    EXPECT_EQ(rc.zMin, -20000);
    EXPECT_EQ(rc.zMax, 2000);
    EXPECT_EQ(screenConfig.rasterWidth, 400);
    EXPECT_EQ(screenConfig.rasterHeight, 227);
    EXPECT_EQ(screenConfig.focalLength, 312);

    struct Case { int32_t width, focal; };
    // The first four widths expect width * 25 / 32, which also gives the 312 above (400 * 25 / 32
    // = 312.5, truncated). Widths 401 and 0 expect the fallback of 1000.
    const Case cases[] = {{320, 250}, {640, 500}, {800, 625}, {1024, 800}, {401, 1000}, {0, 1000}};
    for (const Case& c : cases) {
        initRenderContext(c.width, 10);
        EXPECT_EQ(screenConfig.focalLength, c.focal) << c.width;
    }
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
}

TEST(RenderContextInit, LeavesBufferColoursTexturesAndModesAlone) {
    static Texture256 tex;
    const uint16_t ramp[COLOUR_RAMP_SIZE] = {};
    setFrameBuffer(FrameBuffer);
    setFlatColour(64747);
    setColourRamp(ramp);
    setPrimaryTexture(&tex);
    setFillMode(FILL_FLAT, 15);
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
    EXPECT_EQ(renderContext.frameBuffer, FrameBuffer);
    EXPECT_EQ(renderContext.flatColour, 64747u);
    EXPECT_EQ(renderContext.colourRamp, ramp);
    EXPECT_EQ(renderContext.primaryTexture, &tex);
    EXPECT_EQ(renderContext.fillModes[15], FILL_FLAT);
    // Initialising keeps fill modes, as just checked, so material 15 has to be put back by hand.
    setFillMode(FILL_TEXTURE, 15);

    const int32_t x0 = 3, y0 = 4, x1 = 30, y1 = 40, z0 = -5, z1 = 50;
    setClipRect(&x0, &y0, &x1, &y1);
    setDepthRange(&z0, &z1);
    EXPECT_EQ(getClipXMin(), 3);
    EXPECT_EQ(getClipYMin(), 4);
    EXPECT_EQ(getClipXMax(), 30);
    EXPECT_EQ(getClipYMax(), 40);
    EXPECT_EQ(renderContext.zMin, -5);
    EXPECT_EQ(renderContext.zMax, 50);
    setEnvMapEnabled(0x101);  // stored as one byte
    EXPECT_EQ(renderContext.envMapEnabled, 1);
    setEnvMapEnabled(0);
    // Restores the full clip rectangle and the default depth range, which the setters above
    // narrowed.
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
}

TEST(WholeFrame, ClearAndHalveCoverExactlyPixelCount) {
    // The extra element is a sentinel: a write one pixel past the frame changes it.
    static uint16_t frame[FRAME_PIXELS + 1];
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
    setFrameBuffer(frame);
    frame[FRAME_PIXELS] = 0x1234;
    clearFrame(0xffff);
    EXPECT_TRUE(std::all_of(frame, frame + FRAME_PIXELS, [](uint16_t p) { return p == 0xffff; }));
    EXPECT_EQ(frame[FRAME_PIXELS], 0x1234);

    // Twice halved: every channel divided by 4, truncating.
    for (int i = 0; i < FRAME_PIXELS; ++i) frame[i] = static_cast<uint16_t>(i * 7919);
    // Two truncating halvings equal one truncating division by 4: red 31 goes to 15, then 7, and
    // 31 / 4 is 7.
    halveFrame();
    halveFrame();
    for (int i = 0; i < FRAME_PIXELS; i += 37) {
        const uint16_t c = static_cast<uint16_t>(i * 7919);
        ASSERT_EQ(frame[i], rgb(red(c) / 4, green(c) / 4, blue(c) / 4)) << i;
    }
    EXPECT_EQ(frame[FRAME_PIXELS], 0x1234);

    // A pixel count that is no multiple of four: the last pixels, and no more.
    initRenderContext(7, 3);
    // 7 * 3 = 21 pixels, five groups of four and one left over, so index 21 is the first that must
    // survive.
    frame[21] = 0x1234;
    clearFrame(0xf81f);
    EXPECT_TRUE(std::all_of(frame, frame + 21, [](uint16_t p) { return p == 0xf81f; }));
    halveFrame();
    // 0xf81f is red 31, green 0, blue 31. A shift that let red's lowest bit fall into green would
    // give green 32 instead of 0.
    EXPECT_TRUE(std::all_of(frame, frame + 21, [](uint16_t p) { return p == rgb(15, 0, 15); }));
    EXPECT_EQ(frame[21], 0x1234);

    // Zero width makes the pixel count zero, so neither operation may write even the first pixel.
    initRenderContext(0, 227);
    frame[0] = 5;
    clearFrame(9);
    halveFrame();
    EXPECT_EQ(frame[0], 5);
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
    setFrameBuffer(FrameBuffer);
}

TEST(ColourRamp, SixtyFourthStepsNeverReachingTheEnd) {
    uint16_t out[COLOUR_RAMP_SIZE];
    buildColourRamp(64747, 64747, out);
    EXPECT_TRUE(std::all_of(out, out + 64, [](uint16_t c) { return c == 64747; }));

    buildColourRamp(0, 65535, out);
    EXPECT_EQ(out[0], 0);
    // At k = 1, 31 / 64 and 63 / 64 both floor to 0, so the first step is still black.
    EXPECT_EQ(out[1], 0);
    // At k = 63, 63 * 31 / 64 floors to 30 and 63 * 63 / 64 to 62, one short of white in each
    // channel.
    EXPECT_EQ(out[63], rgb(30, 62, 30));

    // channel = start + floor(k * (end - start) / 64), also downward.
    const uint16_t a = rgb(31, 5, 2), b = rgb(3, 60, 29);
    buildColourRamp(a, b, out);
    EXPECT_EQ(out[0], a);
    for (int k = 1; k < 64; ++k) {
        // C++ division truncates towards zero, so negative distances are rounded down by hand. For
        // red from 31 to 3 at k = 1, d is -28 and -((28 + 63) / 64) is -1, giving 30; plain
        // division would give 31.
        auto step = [k](int s, int e) { int d = k * (e - s); return s + (d >= 0 ? d / 64 : -((-d + 63) / 64)); };
        ASSERT_EQ(out[k], rgb(step(31, 3), step(5, 60), step(2, 29))) << k;
    }

    uint16_t forward[COLOUR_RAMP_SIZE];
    buildColourRamp(a, b, forward);
    buildColourRampReversed(a, b, out);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], forward[63 - k]) << k;
    EXPECT_EQ(out[63], a);
}

TEST(ColourRamp256, StaysBetweenItsEnds) {
    uint16_t out[256];
    buildColourRamp256(4199, 44637, out);
    EXPECT_EQ(out[0], 4199);
    // The end colour 44637 is (21, 50, 29); 255 of 256 steps leave each rising channel one short
    // of it.
    EXPECT_EQ(out[255], rgb(20, 49, 28));
    for (int k = 0; k < 256; ++k) {
        ASSERT_LE(red(out[k]), 21);
        ASSERT_LE(green(out[k]), 50);
        ASSERT_LE(blue(out[k]), 29);
    }
    // Downward: the arithmetic shift floors, so entry 1 already steps down.
    buildColourRamp256(rgb(10, 10, 10), 0, out);
    EXPECT_EQ(out[1], rgb(9, 9, 9));
    // A falling channel does arrive: 10 * 255 / 256 is 9.96, which floors to a drop of 10.
    EXPECT_EQ(out[255], rgb(0, 0, 0));
}

// The table is indexed as row * 256 + palette entry. Rows 0 to 32 run from black to the colour and
// rows 33 to 65 from the colour to white, so the pure colour appears twice, in rows 32 and 33.
TEST(ShadeTable, BlackThroughColourToWhite) {
    std::vector<uint16_t> out(SHADE_TABLE_SIZE);
    uint16_t palette[256];
    // Every RGB565 value, 256 at a time.
    for (int base = 0; base < 65536; base += 256) {
        for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(base + i);
        buildShadeTable(palette, out.data());
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(out[i], 0) << base + i;
            ASSERT_EQ(out[32 * 256 + i], palette[i]) << base + i;
            ASSERT_EQ(out[33 * 256 + i], palette[i]) << base + i;
            ASSERT_EQ(out[65 * 256 + i], 65535) << base + i;
        }
    }
    // Half way: 16 * (0x1f00 >> 5) = 3968 -> 15 of red, 16 * (0x3f00 >> 5) -> 31 of green.
    palette[0] = 0xffff;
    palette[1] = 0;
    buildShadeTable(palette, out.data());
    EXPECT_EQ(out[16 * 256 + 0], rgb(15, 31, 15));
    // Entry 1 is black, so its second half climbs from 0 to white by the same steps as white's
    // first half.
    EXPECT_EQ(out[(33 + 16) * 256 + 1], rgb(15, 31, 15));
    EXPECT_EQ(out[(33 + 1) * 256 + 1], rgb(0, 1, 0));  // 248 >> 8 = 0, 504 >> 8 = 1
}
