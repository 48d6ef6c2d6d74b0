// Buffer size and scale of the full-screen Wayland surface.
#include <gtest/gtest.h>

#include <vector>

#include "display/wayland_surface_size.h"

// Checks how chooseWaylandSurfaceSize turns a configured surface size, a preferred scale in 120ths
// (0 for none) and a list of outputs into a buffer size, buffer scale and viewport size. Without a
// preferred scale, the matching output's whole scale multiplies the surface size and the viewport
// stays 0. With one, the buffer scale stays 1 and the viewport carries the surface size. The last
// test covers an empty list and an output whose scale is 0.
TEST(WaylandSurfaceSize, ScaleOfTheOutputTheConfiguredSizeFits) {
    const std::vector<WaylandOutput> hd{{1280, 720, 1, false}};
    // The order matters: a 0 x 0 size takes the first output, while 1920 x 1080 has to pass it
    // over for 3840 / 2 by 2160 / 2.
    const std::vector<WaylandOutput> twoOutputs{{1280, 720, 1, false}, {3840, 2160, 2, false}};
    // Only the second output fits 540 x 960: turned, its mode is 1080 x 1920, and scale 2 halves
    // that.
    const std::vector<WaylandOutput> portrait{{2160, 3840, 2, false}, {1920, 1080, 2, true}};
    struct Case {
        const char* name;
        int32_t width, height;
        const std::vector<WaylandOutput>* outputs;
        WaylandSurfaceSize expected;
    };
    const Case cases[] = {
        {"unscaled output", 1280, 720, &hd, {1280, 720, 1, 0, 0}},
        {"second output at scale 2", 1920, 1080, &twoOutputs, {3840, 2160, 2, 0, 0}},
        {"first output of two", 1280, 720, &twoOutputs, {1280, 720, 1, 0, 0}},
        {"turned output", 540, 960, &portrait, {1080, 1920, 2, 0, 0}},
        {"no output of that size", 1000, 700, &twoOutputs, {1000, 700, 1, 0, 0}},
        {"size left to the client", 0, 0, &twoOutputs, {1280, 720, 1, 0, 0}},
        {"size left to the client, scaled", 0, 0, &portrait, {2160, 3840, 2, 0, 0}},
        {"one side left to the client", 1280, 0, &hd, {1280, 720, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const WaylandSurfaceSize s = chooseWaylandSurfaceSize(
            c.width, c.height, 0, c.outputs->data(), static_cast<int32_t>(c.outputs->size()));
        EXPECT_EQ(s.bufferWidth, c.expected.bufferWidth) << c.name;
        EXPECT_EQ(s.bufferHeight, c.expected.bufferHeight) << c.name;
        EXPECT_EQ(s.scale, c.expected.scale) << c.name;
        EXPECT_EQ(s.viewportWidth, 0) << c.name;
        EXPECT_EQ(s.viewportHeight, 0) << c.name;
    }
}

// wl_output announces the next whole scale above a fractional one.
TEST(WaylandSurfaceSize, PreferredFractionalScaleGivesTheOutputsPixelsThroughAViewport) {
    const std::vector<WaylandOutput> hdAt2{{1920, 1080, 2, false}};
    // 1366 / 1.5 is 910.67, so the surface is 911 wide. Multiplying back gives 1366.5, which
    // rounds to 1367; the expected 1366 has to come from the output's mode.
    const std::vector<WaylandOutput> laptop{{1366, 768, 2, false}};
    const std::vector<WaylandOutput> turned{{1920, 1080, 2, true}};
    struct Case {
        const char* name;
        // 180 means 1.5 and 150 means 1.25. With no matching output the size is multiplied: 1002 x
        // 1.25 = 1252.5, expected as 1253.
        int32_t width, height, scale120;
        const std::vector<WaylandOutput>* outputs;
        WaylandSurfaceSize expected;
    };
    const Case cases[] = {
        {"150 %", 1280, 720, 180, &hdAt2, {1920, 1080, 1, 1280, 720}},
        {"125 %", 1536, 864, 150, &hdAt2, {1920, 1080, 1, 1536, 864}},
        {"surface size rounded by the compositor", 911, 512, 180, &laptop, {1366, 768, 1, 911, 512}},
        {"turned output", 720, 1280, 180, &turned, {1080, 1920, 1, 720, 1280}},
        {"no output of that size", 1000, 700, 180, &hdAt2, {1500, 1050, 1, 1000, 700}},
        {"halves rounded up", 1002, 702, 150, &hdAt2, {1253, 878, 1, 1002, 702}},
        {"scale 1 from the protocol", 1920, 1080, 120, &hdAt2, {1920, 1080, 1, 1920, 1080}},
        {"size left to the client", 0, 0, 180, &hdAt2, {1920, 1080, 1, 1280, 720}},
    };
    for (const Case& c : cases) {
        const WaylandSurfaceSize s = chooseWaylandSurfaceSize(
            c.width, c.height, c.scale120, c.outputs->data(), static_cast<int32_t>(c.outputs->size()));
        EXPECT_EQ(s.bufferWidth, c.expected.bufferWidth) << c.name;
        EXPECT_EQ(s.bufferHeight, c.expected.bufferHeight) << c.name;
        EXPECT_EQ(s.scale, c.expected.scale) << c.name;
        EXPECT_EQ(s.viewportWidth, c.expected.viewportWidth) << c.name;
        EXPECT_EQ(s.viewportHeight, c.expected.viewportHeight) << c.name;
    }
}

TEST(WaylandSurfaceSize, NothingToGoByGivesNoSize) {
    // Both the whole-scale and the fractional path must cope with a null list of length 0.
    for (int32_t scale120 : {0, 180}) {
        const WaylandSurfaceSize s = chooseWaylandSurfaceSize(0, 0, scale120, nullptr, 0);
        EXPECT_EQ(s.bufferWidth, 0) << scale120;
        EXPECT_EQ(s.bufferHeight, 0) << scale120;
    }
    // An output that has announced no scale yet counts as scale 1.
    const WaylandOutput unscaled{800, 600, 0, false};
    const WaylandSurfaceSize u = chooseWaylandSurfaceSize(800, 600, 0, &unscaled, 1);
    EXPECT_EQ(u.scale, 1);
    // Taking the announced 0 as a factor would give a buffer without width.
    EXPECT_EQ(u.bufferWidth, 800);
}
