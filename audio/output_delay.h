// How long a period handed to the sound device takes to be heard.
#pragma once
#include <cstdint>

// Longest delay taken from the library's timing of a period; anything longer
// (or negative) is not a figure of this stream.
constexpr double MAX_REPORTED_DELAY_S = 2.0;

// Microseconds from the callback to the moment its period's first frame is
// heard. bufferDacTime and currentTime are the audio library's timing of the
// call (on its own clock): their difference is what the device and the sound
// server behind it still hold, queued before this period. Where the library
// gives no such figure (both zero, or out of range) the stream's reported
// output latency stands in for it.
int64_t outputDelayUs(double bufferDacTime, double currentTime, double streamLatencyS);
