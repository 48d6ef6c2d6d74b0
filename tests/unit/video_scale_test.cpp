// Fitting and enlarging the picture for the video.
#include <gtest/gtest.h>

#include <vector>

#include "tools/capture/video_scale.h"

TEST(VideoScale, PictureKeepsItsShapeCentredBetweenBars) {
    struct Case { int32_t w, h; PictureRect r; };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {640, 480, {0, 60, 640, 360}},       // 4:3: bars above and below
        {3840, 1600, {498, 0, 2844, 1600}},  // wider: bars left and right
        {2000, 1000, {111, 0, 1778, 1000}},  // 1777.8 columns round up, not down
        {400, 226, {0, 0, 400, 225}},        // the odd row left over goes below
    };
    for (const Case& c : cases) {
        const PictureRect r = fitPicture(c.w, c.h, 400, 225);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.r.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.r.height) << c.w << "x" << c.h;
    }
}

// Hand-worked positions: (i + 1/2) x enlarged / dst - 1/2.
TEST(VideoScale, AxisTapsRepeatThenFilterTheRemainder) {
    struct Case { int32_t src, factor, dst; std::vector<AxisTap> taps; };
    const Case cases[] = {
        // Whole factor: plain repetition.
        {3, 2, 6, {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}}},
        // Enlarged to 4, then 4 -> 5: -0.1, 0.7, 1.5, 2.3, 3.1; only 1.5 falls between two pixels.
        {2, 2, 5, {{0, 0, 0}, {0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {1, 1, 0}}},
        // Linear filtering, edges clamped: -0.25, 0.25, 0.75, 1.25.
        {2, 1, 4, {{0, 0, 0}, {0, 1, 64}, {0, 1, 192}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<AxisTap> taps = axisTaps(c.src, c.factor, c.dst);
        ASSERT_EQ(taps.size(), c.taps.size());
        for (size_t i = 0; i < taps.size(); ++i) {
            EXPECT_EQ(taps[i].first, c.taps[i].first) << c.dst << ": " << i;
            EXPECT_EQ(taps[i].second, c.taps[i].second) << c.dst << ": " << i;
            EXPECT_EQ(taps[i].weight, c.taps[i].weight) << c.dst << ": " << i;
        }
    }
}

// A red and a blue pixel into a 4 x 4 frame: the picture takes rows 1-2,
// rows 0 and 3 keep what they held.
TEST(VideoScale, FrameGetsThePictureAndKeepsItsBars) {
    const uint32_t source[2] = {0xFF0000FFu, 0xFFFF0000u};  // bytes R, G, B, A: red, blue
    struct Case { VideoScale mode; uint8_t row[12]; };
    const Case cases[] = {
        {VideoScale::Nearest, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}},
        {VideoScale::Smooth, {255, 0, 0, 191, 0, 64, 64, 0, 191, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        VideoScaler scaler = makeVideoScaler(4, 4, 2, 1, c.mode);
        std::vector<uint8_t> frame(4 * 4 * 3, 7);
        scaleToVideoFrame(scaler, source, 2, frame.data());
        for (int y = 0; y < 4; ++y) {
            for (int i = 0; i < 12; ++i) {
                const uint8_t want = y == 0 || y == 3 ? 7 : c.row[i];
                EXPECT_EQ(frame[y * 12 + i], want) << "row " << y << " byte " << i;
            }
        }
    }
}
