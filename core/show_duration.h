// Length of the show from the decoded music.
#pragma once
#include <cstdint>

// frames (read as unsigned 32-bit) / sampleRate + one second, in whole
// milliseconds, truncated; computed in double precision.
int32_t showDurationMs(int32_t framesDecoded, double sampleRate);
