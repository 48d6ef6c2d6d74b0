// X11 key codes as the key queue carries them.
#include <gtest/gtest.h>

#include "input/x11_key_map.h"
#include "input/key_queue.h"

TEST(X11KeyMap, EscapeAndEvdevCodes) {
    struct Case { uint32_t x11; int32_t code; };
    const Case cases[] = {
        {9, KEY_CODE_ESC}, {65, 57} /* space */, {36, 28} /* return */, {8, 0}, {3, 0}, {255, 247},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromX11(c.x11), c.code) << c.x11;
}
