// Key codes of X11 key presses as the display hands them over.
#include "display/x11_key_map.h"

#include "display/key_sink.h"

int32_t keyCodeFromX11(uint32_t x11Keycode) {
    if (x11Keycode == X11_KEYCODE_ESCAPE) return DISPLAY_KEY_ESCAPE;
    // X servers never send codes below 8; map them to 0 (reserved) rather
    // than to a negative code that looks like the queue's "empty".
    if (x11Keycode < X11_KEYCODE_OFFSET) return 0;
    return static_cast<int32_t>(x11Keycode - X11_KEYCODE_OFFSET);
}
