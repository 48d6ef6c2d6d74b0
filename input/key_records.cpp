// Decoding of Linux input event records and capability bitmaps into key codes.
#include "input/key_records.h"

#include <cstring>

#include "input/key_queue.h"

bool hasKeyEvents(const uint8_t eventBits[EVENT_BITS_BYTES]) { return testBit(eventBits, EV_KEY); }

bool hasEscapeAndSpace(const uint8_t keyBits[KEY_BITS_BYTES]) {
    return testBit(keyBits, KEY_ESC) && testBit(keyBits, KEY_SPACE);
}

bool anyKeyDown(const uint8_t keyState[KEY_BITS_BYTES]) {
    for (size_t i = 0; i < KEY_BITS_BYTES; ++i) {
        if (keyState[i] != 0) return true;
    }
    return false;
}

size_t queueKeyRecords(const void* data, size_t byteCount) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t queued = 0;
    for (size_t offset = 0; offset + sizeof(input_event) <= byteCount; offset += sizeof(input_event)) {
        input_event record;
        std::memcpy(&record, bytes + offset, sizeof record);  // the buffer need not be aligned
        // value 1 is a press, 2 an auto-repeat, 0 a release.
        if (record.type == EV_KEY && record.value != 0) {
            pushKeyEvent(record.code);
            ++queued;
        }
    }
    return queued;
}
