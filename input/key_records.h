// Decoding of Linux input event records and capability bitmaps into key codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <linux/input.h>

// Bitmap sizes of the capability and key-state queries: 4 bytes of event
// types, 96 bytes (768 bits) of key codes.
constexpr size_t EVENT_BITS_BYTES = 4;
constexpr size_t KEY_BITS_BYTES = 96;

// Bit n of a little-endian bitmap, as the kernel fills them.
inline bool testBit(const uint8_t* bits, size_t n) { return ((bits[n / 8] >> (n % 8)) & 1) != 0; }

// The device reports key events at all (EV_KEY in the event-type bitmap).
bool hasKeyEvents(const uint8_t eventBits[EVENT_BITS_BYTES]);
// The device has both escape and space: what sets a keyboard apart from
// power buttons, remotes and other devices with a few keys.
bool hasEscapeAndSpace(const uint8_t keyBits[KEY_BITS_BYTES]);
// Some key of the key-state bitmap is held down.
bool anyKeyDown(const uint8_t keyState[KEY_BITS_BYTES]);

// Walks the bytes as whole records of the platform's own input_event size
// (16 bytes on 32-bit systems, 24 on 64-bit ones) and queues the code of
// every key press and auto-repeat; releases, other event types and a
// trailing partial record are skipped. Returns the number of codes queued.
size_t queueKeyRecords(const void* data, size_t byteCount);
