// The queue of key codes between the keyboard watchers and the main loop.
#pragma once
#include <cstdint>

constexpr int32_t KEY_CODE_ESC = 1;

// Appends a key code (unbounded FIFO under one mutex).
void pushKeyEvent(int32_t code);
// Removes and returns the oldest code, or -1 when the queue is empty.
int32_t popKeyEvent();
// popKeyEvent() == KEY_CODE_ESC; every call consumes one queued code.
bool escapePressed();
