// Key codes of Wayland key presses as the display hands them over.
#include "display/wayland_key_map.h"

#include "display/key_sink.h"

int32_t keyCodeFromWayland(uint32_t key) {
    return key > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(key);
}

int32_t keyCodeFromWaylandKeysym(uint32_t keysym, uint32_t key) {
    if (keysym == KEYSYM_ESCAPE) return DISPLAY_KEY_ESCAPE;
    const int32_t code = keyCodeFromWayland(key);
    return code == DISPLAY_KEY_ESCAPE ? 0 : code;
}
