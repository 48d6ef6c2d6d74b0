// The keys the display back ends hand over: Linux input key codes, as the
// console keyboard reads them, to a function the caller gives.
#pragma once
#include <cstdint>

// Escape (KEY_ESC of the Linux input codes); also what a window's close
// request and a display server that has gone away hand over, so that both
// end the show as the key does.
constexpr int32_t DISPLAY_KEY_ESCAPE = 1;

// Receives the code of every key pressed in the window.
using KeySink = void (*)(int32_t code);
