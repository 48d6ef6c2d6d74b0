// The wait for a managed full-screen window's size over event sequences as
// window managers send them.
#include <gtest/gtest.h>

#include <vector>

#include "display/x11_full_screen_wait.h"

namespace {
// Right of the larger monitor and first in the list, as a compositor's
// X server lists its outputs in the order they came.
const X11Monitor MONITORS[] = {{1920, 200, 1280, 720, false}, {0, 0, 1920, 1080, false}};
// Index 0 is the position in MONITORS, and ASKED_RECT below is the same place; the two must change
// together.
const X11MonitorChoice ASKED{0, 1920, 200, 1280, 720};
const X11WindowRect ASKED_RECT{1920, 200, 1280, 720};
// The place of MONITORS[1], so an expected index of 1 means the window ended up away from the
// monitor asked for.
const X11WindowRect LARGER{0, 0, 1920, 1080};

struct Event {
    int64_t atMs;
    bool map;  // else a configure
    X11WindowRect rect;
};

struct Case {
    const char* name;
    std::vector<Event> events;
    int64_t checkAtMs;
    int64_t expectedLeftMs;
    X11MonitorChoice expected;
};
}  // namespace

// The time left runs to 300 ms after the last event, but never past 2000 ms from the start. An
// event at 16 looked at from 200 leaves 316 - 200 = 116; one at 1900 leaves 100, not 300. Before
// the window is mapped only the bound counts, and the configured place is not used. A configure
// without area keeps the old place yet restarts the quiet spell: 300 is left at 20, where the map
// at 10 alone would leave 290.
TEST(X11FullScreenWait, TakesThePlaceGivenOnceQuietWithinTheBound) {
    const Case cases[] = {
        {"placed as asked, never configured", {{10, true, ASKED_RECT}}, 10, 300, ASKED},
        {"configured in place, then moved to the focused output",
         {{10, true, ASKED_RECT}, {12, false, ASKED_RECT}, {16, false, LARGER}},
         16,
         300,
         {1, 0, 0, 1920, 1080}},
        {"not quiet yet", {{10, true, ASKED_RECT}, {16, false, LARGER}}, 200, 116,
         {1, 0, 0, 1920, 1080}},
        {"quiet spell over", {{10, true, ASKED_RECT}, {16, false, LARGER}}, 316, 0,
         {1, 0, 0, 1920, 1080}},
        {"never mapped: the monitor asked for, at the bound", {}, 0, 2000, ASKED},
        {"configured but never mapped", {{5, false, LARGER}}, 1999, 1, ASKED},
        {"configures without end: cut at the bound",
         {{0, true, ASKED_RECT}, {250, false, LARGER}, {1900, false, ASKED_RECT}},
         1900,
         100,
         ASKED},
        {"a place that is no listed monitor",
         {{10, true, {100, 50, 800, 600}}},
         10,
         300,
         {-1, 100, 50, 800, 600}},
        {"a configure without area keeps the last place",
         {{10, true, LARGER}, {20, false, {0, 0, 0, 0}}},
         20,
         300,
         {1, 0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        // The wait starts at 0, so the times in the table are also the time elapsed.
        X11FullScreenWait wait = startFullScreenWait(0, ASKED_RECT);
        for (const Event& e : c.events) {
            if (e.map) {
                noteWindowMapped(wait, e.atMs, e.rect);
            } else {
                noteWindowConfigured(wait, e.atMs, e.rect);
            }
        }
        EXPECT_EQ(fullScreenWaitLeftMs(wait, c.checkAtMs), c.expectedLeftMs) << c.name;
        // ASKED is the answer for a window that was never mapped. A mapped place that matches no
        // monitor keeps its own rectangle, with index -1.
        const X11MonitorChoice got = fullScreenMonitor(wait, ASKED, MONITORS, 2);
        EXPECT_EQ(got.index, c.expected.index) << c.name;
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}
