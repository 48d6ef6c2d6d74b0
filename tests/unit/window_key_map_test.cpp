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

// Through the compositor's keymap only the keysym says escape: a virtual
// keyboard may put any key on code 1, and escape on any code.
TEST(WindowKeyMap, WaylandKeysymDecidesEscape) {
    constexpr uint32_t KEYSYM_A = 0x61;
    constexpr uint32_t NO_SYMBOL = 0;
    struct Case { uint32_t keysym; uint32_t key; int32_t code; };
    const Case cases[] = {
        {KEYSYM_ESCAPE, 1, DISPLAY_KEY_ESCAPE}, {KEYSYM_ESCAPE, 30, DISPLAY_KEY_ESCAPE},
        {KEYSYM_ESCAPE, 0xFFFFFFFFu, DISPLAY_KEY_ESCAPE},
        {KEYSYM_A, 1, 0}, {NO_SYMBOL, 1, 0}, {KEYSYM_A, 30, 30}, {KEYSYM_A, 0x80000000u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyCodeFromWaylandKeysym(c.keysym, c.key), c.code) << c.keysym << " on " << c.key;
    }
}
