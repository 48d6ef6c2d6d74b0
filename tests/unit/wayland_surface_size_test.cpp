// Buffer size and scale of the full-screen Wayland surface.
#include <gtest/gtest.h>

#include <vector>

#include "display/wayland_surface_size.h"

TEST(WaylandSurfaceSize, ScaleOfTheOutputTheConfiguredSizeFits) {
    const std::vector<WaylandOutput> hd{{1280, 720, 1, false}};
    const std::vector<WaylandOutput> twoOutputs{{1280, 720, 1, false}, {3840, 2160, 2, false}};
    const std::vector<WaylandOutput> portrait{{2160, 3840, 2, false}, {1920, 1080, 2, true}};
    struct Case {
        const char* name;
        int32_t width, height;
        const std::vector<WaylandOutput>* outputs;
        WaylandSurfaceSize expected;
    };
    const Case cases[] = {
        {"unscaled output", 1280, 720, &hd, {1280, 720, 1}},
        {"second output at scale 2", 1920, 1080, &twoOutputs, {3840, 2160, 2}},
        {"first output of two", 1280, 720, &twoOutputs, {1280, 720, 1}},
        {"turned output", 540, 960, &portrait, {1080, 1920, 2}},
        {"no output of that size", 1000, 700, &twoOutputs, {1000, 700, 1}},
        {"size left to the client", 0, 0, &twoOutputs, {1280, 720, 1}},
        {"size left to the client, scaled", 0, 0, &portrait, {2160, 3840, 2}},
        {"one side left to the client", 1280, 0, &hd, {1280, 720, 1}},
    };
    for (const Case& c : cases) {
        const WaylandSurfaceSize s = chooseWaylandSurfaceSize(
            c.width, c.height, c.outputs->data(), static_cast<int32_t>(c.outputs->size()));
        EXPECT_EQ(s.bufferWidth, c.expected.bufferWidth) << c.name;
        EXPECT_EQ(s.bufferHeight, c.expected.bufferHeight) << c.name;
        EXPECT_EQ(s.scale, c.expected.scale) << c.name;
    }
}

TEST(WaylandSurfaceSize, NothingToGoByGivesNoSize) {
    const WaylandSurfaceSize s = chooseWaylandSurfaceSize(0, 0, nullptr, 0);
    EXPECT_EQ(s.bufferWidth, 0);
    EXPECT_EQ(s.bufferHeight, 0);
    // An output that has announced no scale yet counts as scale 1.
    const WaylandOutput unscaled{800, 600, 0, false};
    const WaylandSurfaceSize u = chooseWaylandSurfaceSize(800, 600, &unscaled, 1);
    EXPECT_EQ(u.scale, 1);
    EXPECT_EQ(u.bufferWidth, 800);
}
