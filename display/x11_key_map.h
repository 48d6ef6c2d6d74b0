// Key codes of X11 key presses as the display hands them over.
#pragma once
#include <cstdint>

// X11 key code 9 is escape; every other X11 key code is the evdev code + 8.
constexpr uint32_t X11_KEYCODE_ESCAPE = 9;
constexpr uint32_t X11_KEYCODE_OFFSET = 8;

int32_t keyCodeFromX11(uint32_t x11Keycode);
