// Aspect classes, screen/area rectangles and show length chosen at start-up,
// and where the presentation puts the picture for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/screen_geometry.h"
#include "core/show_duration.h"

namespace {
constexpr AreaPlacement TABLE = AreaPlacement::WithOffsets;
constexpr AreaPlacement FITTED = AreaPlacement::Centred;

struct DisplayCase {
    int32_t width, height;
    const char* className;
    int32_t screenWidth, screenHeight, areaWidth, areaHeight;
    AreaPlacement placement;
};

const DisplayCase DISPLAY_CASES[] = {
    // The table's own rectangles, where they fit the display.
    {1920, 1080, "16:9", 1920, 1080, 1920, 1080, TABLE},
    {1280, 720, "16:9", 1280, 720, 1280, 720, TABLE},
    {1280, 722, "16:9", 1280, 720, 1280, 720, TABLE},  // ratio 1.773: the fixed 1280 entry
    {1366, 768, "16:9", 1366, 768, 1366, 768, TABLE},
    {1360, 768, "16:9", 1360, 768, 1360, 768, TABLE},
    {1600, 900, "16:9", 1600, 900, 1600, 900, TABLE},
    {3840, 2160, "16:9", 3840, 2160, 3840, 2160, TABLE},
    {1024, 600, "Default", 1024, 600, 1024, 576, TABLE},  // ratio 1.707
    {1280, 1024, "Default", 1280, 1024, 1280, 720, TABLE},
    {720, 576, "Default", 720, 576, 720, 405, TABLE},
    {1080, 1920, "Default", 1080, 1920, 1080, 603, TABLE},  // portrait
    {800, 600, "4:3", 800, 600, 800, 450, TABLE},
    {1024, 768, "4:3", 1024, 768, 1024, 576, TABLE},
    {720, 480, "3:2", 720, 480, 720, 405, TABLE},
    {1500, 1000, "3:2", 1500, 1000, 1500, 837, TABLE},  // (1500 / 16) * 9, truncated first
    {1280, 800, "16:10", 1280, 768, 1280, 720, TABLE},
    {1280, 768, "16:10", 1280, 768, 1280, 720, TABLE},
    {800, 480, "16:10", 800, 480, 800, 450, TABLE},
    {1440, 900, "16:10", 1440, 900, 1440, 810, TABLE},
    {1920, 1200, "16:10", 1920, 1200, 1920, 1080, TABLE},
    {2560, 1600, "16:10", 2560, 1600, 2560, 1440, TABLE},
    {1824, 984, "76:41", 1824, 984, 1750, 984, TABLE},
    {1920, 0, "Default", 1920, 0, 1920, 1080, TABLE},  // ratio stays 0.0; nothing to fit into

    // Fixed rectangles of another size, or taller than the display: the
    // display with the largest 16:9 area in it.
    {640, 480, "4:3", 640, 480, 640, 360, FITTED},
    {320, 240, "4:3", 320, 240, 320, 180, FITTED},
    {1152, 864, "4:3", 1152, 864, 1152, 648, FITTED},
    {1280, 960, "4:3", 1280, 960, 1280, 720, FITTED},
    {1400, 1050, "4:3", 1400, 1050, 1400, 783, FITTED},  // (1400 / 16) * 9
    {1440, 1080, "4:3", 1440, 1080, 1440, 810, FITTED},
    {1600, 1200, "4:3", 1600, 1200, 1600, 900, FITTED},
    {2048, 1536, "4:3", 2048, 1536, 2048, 1152, FITTED},
    {800, 598, "4:3", 800, 598, 800, 450, FITTED},
    {1024, 767, "4:3", 1024, 767, 1024, 576, FITTED},
    {1024, 576, "16:9", 1024, 576, 1024, 576, FITTED},
    {720, 478, "3:2", 720, 478, 720, 405, FITTED},
    {1280, 765, "16:10", 1280, 765, 1280, 720, FITTED},
    {1850, 1000, "76:41", 1850, 1000, 1776, 1000, FITTED},  // (1000 / 9) * 16
    {1824, 982, "76:41", 1824, 982, 1744, 982, FITTED},
    // Wider than 16:9: pillar-boxed.
    {2560, 1080, "Default", 2560, 1080, 1920, 1080, FITTED},
    {3440, 1440, "Default", 3440, 1440, 2560, 1440, FITTED},
    {3840, 1600, "Default", 3840, 1600, 2832, 1600, FITTED},
    {5120, 1440, "Default", 5120, 1440, 2560, 1440, FITTED},
    {4096, 2160, "Default", 4096, 2160, 3840, 2160, FITTED},
};

std::string sizeText(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

ScreenGeometry geometryOf(int32_t w, int32_t h) {
    return chooseScreenGeometry(displayAspectRatio(w, h, 0.0f), w, h);
}

// A rectangle in display pixels, y down from the top edge.
struct PixelRect {
    double left, top, right, bottom;
};

// Where the presentation puts the picture quad on a display of height h (the
// window covers the display): the quad's 2D space maps 0..area onto the
// viewport, x to the right, y down from the viewport's top edge, which is
// v.y + v.height above the window's bottom.
PixelRect quadOnDisplay(const ScreenGeometry& g, int32_t h) {
    const ViewportRect v =
        screenViewport(g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight, g.placement);
    const ScreenQuad q =
        screenQuad(g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight, g.placement);
    const double sx = static_cast<double>(v.width) / g.areaWidth;
    const double sy = static_cast<double>(v.height) / g.areaHeight;
    const double viewportTop = h - (v.y + v.height);
    // Corner 2 is (left, top), corner 0 (area width, area height).
    return PixelRect{v.x + q.vertices[4] * sx, viewportTop + q.vertices[5] * sy,
                     v.x + q.vertices[0] * sx, viewportTop + q.vertices[1] * sy};
}

// The part of the quad inside the viewport: what is drawn.
PixelRect drawnOnDisplay(const ScreenGeometry& g, int32_t h) {
    const ViewportRect v =
        screenViewport(g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight, g.placement);
    const PixelRect q = quadOnDisplay(g, h);
    const double viewportTop = h - (v.y + v.height);
    return PixelRect{std::max(q.left, static_cast<double>(v.x)), std::max(q.top, viewportTop),
                     std::min(q.right, static_cast<double>(v.x + v.width)),
                     std::min(q.bottom, viewportTop + v.height)};
}
}  // namespace

TEST(ScreenGeometry, ClassAndRectanglesForRealDisplays) {
    for (const DisplayCase& c : DISPLAY_CASES) {
        const ScreenGeometry g = geometryOf(c.width, c.height);
        const std::string where = sizeText(c.width, c.height);
        EXPECT_STREQ(g.className, c.className) << where;
        EXPECT_EQ(g.screenWidth, c.screenWidth) << where;
        EXPECT_EQ(g.screenHeight, c.screenHeight) << where;
        EXPECT_EQ(g.areaWidth, c.areaWidth) << where;
        EXPECT_EQ(g.areaHeight, c.areaHeight) << where;
        EXPECT_EQ(g.placement, c.placement) << where;
        if (c.height <= 0) continue;
        EXPECT_TRUE(g.screenWidth <= c.width && g.screenHeight <= c.height) << where;
        EXPECT_TRUE(g.areaWidth <= g.screenWidth && g.areaHeight <= g.screenHeight) << where;
    }
}

// The presentation's viewport and quad for a fitted area: the drawn picture
// is the area exactly, centred to the pixel, reaching two opposite edges of
// the display, and at most one pixel of the quad lies outside it.
TEST(ScreenGeometry, FittedAreaIsDrawnWholeAndCentred) {
    for (const DisplayCase& c : DISPLAY_CASES) {
        if (c.placement != FITTED) continue;
        const ScreenGeometry g = geometryOf(c.width, c.height);
        const std::string where = sizeText(c.width, c.height);
        const PixelRect d = drawnOnDisplay(g, c.height);
        EXPECT_DOUBLE_EQ(d.right - d.left, g.areaWidth) << where;
        EXPECT_DOUBLE_EQ(d.bottom - d.top, g.areaHeight) << where;
        EXPECT_LE(std::abs(d.left - (c.width - d.right)), 1.0) << where;
        EXPECT_LE(std::abs(d.top - (c.height - d.bottom)), 1.0) << where;
        EXPECT_TRUE((d.left == 0 && d.right == c.width) || (d.top == 0 && d.bottom == c.height))
            << where;
        const PixelRect q = quadOnDisplay(g, c.height);
        EXPECT_GE(q.left, d.left - 1.0) << where;
        EXPECT_GE(q.top, d.top - 1.0) << where;
        EXPECT_EQ(q.right, d.right) << where;
        EXPECT_EQ(q.bottom, d.bottom) << where;
    }
}

TEST(ScreenGeometry, RangesIncludeLowerBoundAndExcludeUpper) {
    struct RatioCase { float ratio; const char* className; };
    const RatioCase cases[] = {
        {1.77f, "16:9"}, {1.78f, "Default"}, {1.33f, "4:3"}, {1.34f, "Default"},
        {1.49f, "3:2"}, {1.51f, "Default"}, {1.6f, "16:10"}, {1.68f, "Default"},
        {1.84f, "76:41"}, {1.86f, "Default"}, {0.0f, "Default"}, {-1.5f, "Default"},
        // The last value below each upper bound still belongs to the class.
        {std::nextafter(1.78f, 0.0f), "16:9"}, {std::nextafter(1.34f, 0.0f), "4:3"},
        {std::nextafter(1.51f, 0.0f), "3:2"}, {std::nextafter(1.68f, 0.0f), "16:10"},
        {std::nextafter(1.86f, 0.0f), "76:41"},
    };
    for (const RatioCase& c : cases) {
        EXPECT_STREQ(chooseScreenGeometry(c.ratio, 1000, 600).className, c.className) << c.ratio;
    }
}

TEST(ScreenGeometry, AspectRatioKeepsPreviousValueWithoutHeight) {
    EXPECT_FLOAT_EQ(displayAspectRatio(1920, 1080, 0.0f), 1920.0f / 1080.0f);
    EXPECT_EQ(displayAspectRatio(1920, 0, 0.0f), 0.0f);
    EXPECT_EQ(displayAspectRatio(1920, -4, 0.5f), 0.5f);
}

TEST(ShowDuration, DecodedFramesPlusOneSecondTruncated) {
    struct Case { int32_t frames; double rate; int32_t ms; };
    const Case cases[] = {
        {3967488, 44100.0, 90965},
        {0, 44100.0, 1000},
        {44100 * 30 + 1, 44100.0, 31000},
        {-1, 44100.0, 97392548},  // the frame count is read as unsigned
        {3967488, 48000.0, 83656},
    };
    for (const Case& c : cases) EXPECT_EQ(showDurationMs(c.frames, c.rate), c.ms) << c.frames;
}

// A screen mounted on its side is laid out for its turned size.
TEST(ScreenGeometry, TurnedScreensAreLaidOutForTheirTurnedSize) {
    const struct {
        int32_t width, height;  // the mode
        ScreenRotation rotation;
        const char* className;
        int32_t screenWidth, screenHeight, areaWidth, areaHeight;
    } cases[] = {
        {720, 1280, ScreenRotation::Quarter, "16:9", 1280, 720, 1280, 720},  // the portrait panel
        {480, 800, ScreenRotation::ThreeQuarters, "16:10", 800, 480, 800, 450},
        {1024, 768, ScreenRotation::Quarter, "Default", 768, 1024, 768, 432},  // the VM's turned boot
        {1920, 1080, ScreenRotation::Half, "16:9", 1920, 1080, 1920, 1080},
    };
    for (const auto& c : cases) {
        int32_t w = c.width, h = c.height;
        turnedSize(c.rotation, w, h);
        const ScreenGeometry g = chooseScreenGeometry(displayAspectRatio(w, h, 0.0f), w, h);
        const std::string where = sizeText(c.width, c.height);
        EXPECT_STREQ(g.className, c.className) << where;
        EXPECT_EQ(g.screenWidth, c.screenWidth) << where;
        EXPECT_EQ(g.screenHeight, c.screenHeight) << where;
        EXPECT_EQ(g.areaWidth, c.areaWidth) << where;
        EXPECT_EQ(g.areaHeight, c.areaHeight) << where;
    }
}

// The live music is over when its last frame is due on the show clock (its
// start at 514 ms plus its length) and has been handed over: a device that
// takes it all at once, or a stream stalled before its end, do not end the
// show early; the show's length still bounds it.
TEST(ShowDuration, TheMusicEndsWhenItsLastFrameIsDueAndHandedOver) {
    EXPECT_EQ(musicEndMs(3967488, 44100.0), 90479);
    EXPECT_EQ(musicEndMs(0, 44100.0), 514);
    EXPECT_EQ(musicEndMs(-1, 44100.0), 514 + 97391548);  // read as unsigned
    struct Case { const char* what; int64_t showMs; bool handedOver; bool over; };
    const Case cases[] = {
        {"handed over at once, long before it is due", 1200, true, false},
        {"handed over, one ms before it is due", 90478, true, false},
        {"handed over and due", 90479, true, true},
        {"due, but the stream has not taken its end yet", 90600, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(musicIsOver(c.showMs, 90479, c.handedOver), c.over) << c.what;
}
