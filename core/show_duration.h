// Length of the show from the decoded music.
#pragma once
#include <cstdint>

// Length of a show whose music does not decode.
constexpr int32_t FALLBACK_DURATION_MS = 100;

// frames (read as unsigned 32-bit) / sampleRate + one second, in whole
// milliseconds, truncated; computed in double precision.
int32_t showDurationMs(int32_t framesDecoded, double sampleRate);

// The show is over once its time reaches durationMs. The frame due at that
// time is still drawn: it is the last one.
inline bool showIsOver(int64_t elapsedMs, int32_t durationMs) { return elapsedMs >= durationMs; }
