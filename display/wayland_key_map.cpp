// Key codes of Wayland key presses as the display hands them over.
#include "display/wayland_key_map.h"

int32_t keyCodeFromWayland(uint32_t key) {
    return key > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(key);
}
