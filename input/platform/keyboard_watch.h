// The read loop that turns key events of the watched devices into queued codes.
#pragma once
#include <vector>

#include "input/platform/input_devices.h"

// How long a device waits for its held keys to be released before it is
// grabbed anyway, and how often it is asked meanwhile.
constexpr int GRAB_WAIT_LIMIT_MS = 1000;
constexpr int GRAB_WAIT_STEP_MS = 20;

// Watches the descriptors from the first moment and grabs each one as soon
// as none of its keys is held (a key held while grabbing stays stuck for
// the console after the process ends), or after GRAB_WAIT_LIMIT_MS.
// A descriptor whose read fails for good (unplugged device, end of file)
// is closed and dropped; returns when none is left, or once stopFd (when
// not -1) becomes readable, after closing all that are left.
void watchKeyboards(std::vector<int> watchList, const InputDeviceOps& ops, int stopFd);
