// Key codes of Wayland key presses as the display hands them over.
#pragma once
#include <cstdint>

// wl_keyboard sends evdev codes: they pass unchanged. A code beyond the
// signed range becomes 0 (reserved) rather than a negative code that could
// read as the queue's "empty".
int32_t keyCodeFromWayland(uint32_t key);
