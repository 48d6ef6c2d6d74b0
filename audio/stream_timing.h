// When the live sound starts, counted from the show's clock.
#pragma once
#include <cstdint>

// The demo starts its clock, opens the sound stream, waits OPEN_SETTLE_MS,
// starts it and waits START_SETTLE_MS: the music is heard that much after
// the clock started (plus the device's own latency).
constexpr int32_t OPEN_SETTLE_MS = 512;
constexpr int32_t START_SETTLE_MS = 2;
constexpr int32_t LIVE_SOUND_DELAY_MS = OPEN_SETTLE_MS + START_SETTLE_MS;
