// Length of the show from the decoded music.
#pragma once
#include <cstdint>

// Length of a show whose music does not decode.
constexpr int32_t FALLBACK_DURATION_MS = 100;

// frames (read as unsigned 32-bit) / sampleRate + one second, in whole
// milliseconds, truncated; computed in double precision.
int32_t showDurationMs(int32_t framesDecoded, double sampleRate);
