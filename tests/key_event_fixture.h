// Test helpers around the key queue: input event records and the queue's contents.
#pragma once
#include <linux/input.h>

#include <cstdint>
#include <vector>

#include "input/key_queue.h"

// Removes and returns every queued code, oldest first.
inline std::vector<int32_t> takeQueuedCodes() {
    std::vector<int32_t> codes;
    for (int32_t code = popKeyEvent(); code != -1; code = popKeyEvent()) codes.push_back(code);
    return codes;
}

// One input event record as a device delivers it (time left zero).
inline input_event record(uint16_t type, uint16_t code, int32_t value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}
