// Key codes of Wayland key presses as the display hands them over.
#pragma once
#include <cstdint>

// The keysym of escape, in every keymap.
constexpr uint32_t KEYSYM_ESCAPE = 0xff1b;

// A key press read without a keymap (the compositor sent none, or one that
// does not compile): wl_keyboard's codes are evdev codes and pass unchanged.
// A code beyond the signed range becomes 0 (reserved) rather than a negative
// code that could read as the queue's "empty".
int32_t keyCodeFromWayland(uint32_t key);

// A key press read through the compositor's keymap: the keysym decides.
// Escape's keysym is escape whatever code it sits on; any other key hands
// over its evdev code as above, but never escape's code, since a keymap may
// put another key there (0 instead).
int32_t keyCodeFromWaylandKeysym(uint32_t keysym, uint32_t key);
