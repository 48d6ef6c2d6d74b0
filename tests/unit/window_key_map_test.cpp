// Key codes of display server key presses as the key queue carries them.
#include <gtest/gtest.h>

#include "display/key_sink.h"
#include "display/wayland_key_map.h"
#include "display/x11_key_map.h"

TEST(WindowKeyMap, X11EscapeAndEvdevCodes) {
    struct Case { uint32_t x11; int32_t code; };
    const Case cases[] = {
        {9, DISPLAY_KEY_ESCAPE}, {65, 57} /* space */, {36, 28} /* return */, {8, 0}, {3, 0}, {255, 247},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromX11(c.x11), c.code) << c.x11;
}

TEST(WindowKeyMap, WaylandCodesPassAndNeverReadAsEmpty) {
    struct Case { uint32_t key; int32_t code; };
    const Case cases[] = {
        {1, DISPLAY_KEY_ESCAPE}, {57, 57}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000u, 0}, {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromWayland(c.key), c.code) << c.key;
}
