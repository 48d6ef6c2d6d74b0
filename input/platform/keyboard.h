// The keyboard watcher thread over the Linux input event devices.
#pragma once

#include "input/platform/input_devices.h"
#include "input/platform/keyboard_search.h"

// Starts the watcher thread over the given places and devices (the
// system's unless a test names others); returns at once. Both must stay
// valid until stopKeyboard.
void initKeyboard(const KeyboardSearchPaths& paths = systemKeyboardSearchPaths,
                  const InputDeviceOps& ops = systemInputDevices);

// Stops the watcher thread and waits for it to end, closing (and so
// releasing) the devices it watched. Nothing happens when none runs.
void stopKeyboard();

// Stops the watcher when the scope ends, on every way out of it.
struct KeyboardStopGuard {
    KeyboardStopGuard() = default;
    KeyboardStopGuard(const KeyboardStopGuard&) = delete;
    KeyboardStopGuard& operator=(const KeyboardStopGuard&) = delete;
    ~KeyboardStopGuard() { stopKeyboard(); }
};
