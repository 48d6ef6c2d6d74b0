// Choice of the X11 monitor over monitor lists as servers report them.
#include <gtest/gtest.h>

#include <vector>

#include "display/x11_monitor_choice.h"

namespace {
// Runs chooseX11Monitor over small monitor lists: the primary wins, else the first with an area,
// else the whole screen with index -1. The screen size differs from that of each monitor below, so
// a fallback cannot be mistaken for a monitor.
constexpr int32_t SCREEN_W = 4480;
constexpr int32_t SCREEN_H = 1080;

struct Case {
    const char* name;
    std::vector<X11Monitor> monitors;
    X11MonitorChoice expected;
};
}  // namespace

TEST(X11MonitorChoice, PrimaryElseFirstElseTheWholeScreen) {
    const X11Monitor laptop{0, 0, 1280, 720, false};
    const X11Monitor desk{1280, 0, 1920, 1080, false};
    const X11Monitor deskPrimary{1280, 0, 1920, 1080, true};
    // Primary but empty, so the flag alone must not win. The index still counts skipped entries:
    // with this one first, the next monitor is expected as 1, not 0.
    const X11Monitor noArea{0, 0, 0, 0, true};
    const Case cases[] = {
        {"primary second", {laptop, deskPrimary}, {1, 1280, 0, 1920, 1080}},
        {"none primary: the first", {desk, laptop}, {0, 1280, 0, 1920, 1080}},
        {"one monitor", {laptop}, {0, 0, 0, 1280, 720}},
        {"primary without area passed over", {noArea, desk, laptop}, {1, 1280, 0, 1920, 1080}},
        {"only empty monitors", {noArea}, {-1, 0, 0, SCREEN_W, SCREEN_H}},
        {"no monitor listed", {}, {-1, 0, 0, SCREEN_W, SCREEN_H}},
    };
    for (const Case& c : cases) {
        // For the empty list data() may be null, so the count of 0 has to be enough.
        const X11MonitorChoice got = chooseX11Monitor(
            c.monitors.data(), static_cast<int32_t>(c.monitors.size()), SCREEN_W, SCREEN_H);
        EXPECT_EQ(got.index, c.expected.index) << c.name;
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}
