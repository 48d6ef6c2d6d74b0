// Aspect classes, screen/area rectangles and show length chosen at start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/screen_geometry.h"
#include "core/show_duration.h"

namespace {
struct DisplayCase {
    int32_t width, height;
    const char* className;
    int32_t screenWidth, screenHeight, areaWidth, areaHeight;
};

const DisplayCase DISPLAY_CASES[] = {
    {1920, 1080, "16:9", 1920, 1080, 1920, 1080},
    {1280, 720, "16:9", 1280, 720, 1280, 720},
    {1024, 576, "16:9", 1024, 600, 1024, 576},
    {1366, 768, "16:9", 1366, 768, 1366, 768},
    {1024, 600, "Default", 1024, 600, 1024, 576},  // ratio 1.707
    {800, 600, "4:3", 800, 600, 800, 450},
    {640, 480, "4:3", 800, 600, 800, 450},
    {1024, 768, "4:3", 1024, 768, 1024, 576},
    {720, 480, "3:2", 720, 480, 720, 405},
    {1500, 1000, "3:2", 1500, 1000, 1500, 837},  // (1500 / 16) * 9, truncated first
    {1280, 800, "16:10", 1280, 768, 1280, 720},
    {1440, 900, "16:10", 1440, 900, 1440, 810},
    {1824, 984, "76:41", 1824, 984, 1750, 984},
    {1850, 1000, "76:41", 800, 600, 800, 450},
    {1920, 0, "Default", 1920, 0, 1920, 1080},  // ratio stays 0.0
    {2560, 1080, "Default", 2560, 1080, 2560, 1440},
};
}  // namespace

TEST(ScreenGeometry, ClassAndRectanglesForKnownDisplays) {
    for (const DisplayCase& c : DISPLAY_CASES) {
        const float ratio = displayAspectRatio(c.width, c.height, 0.0f);
        const ScreenGeometry g = chooseScreenGeometry(ratio, c.width, c.height);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_STREQ(g.className, c.className) << where;
        EXPECT_EQ(g.screenWidth, c.screenWidth) << where;
        EXPECT_EQ(g.screenHeight, c.screenHeight) << where;
        EXPECT_EQ(g.areaWidth, c.areaWidth) << where;
        EXPECT_EQ(g.areaHeight, c.areaHeight) << where;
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
