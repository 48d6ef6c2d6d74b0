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

// Show time at which the music played live has been heard to its end: the
// music's start (LIVE_SOUND_DELAY_MS) plus frames (read as unsigned 32-bit) /
// sampleRate, in whole milliseconds, truncated; computed in double precision.
int32_t musicEndMs(int32_t framesDecoded, double sampleRate);

// The live music is over once the callback has handed over its last frame
// and that frame is due on the show clock, not merely handed over: a device
// that takes the music faster than it plays it does not cut the show short.
inline bool musicIsOver(int64_t showMs, int32_t endMs, bool handedOver) { return handedOver && showMs >= endMs; }
