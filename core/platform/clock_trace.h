// A record of the show clock against the monotonic clock, for the sync checks.
#pragma once
#include <cstdint>

// Starts recording when the environment variable CATHODE_CLOCK_TRACE names a
// file; otherwise every call below does nothing. The record is kept in memory
// and written at the end, so the frame loop makes no system call for it.
void beginClockTrace();
// Notes a drawn frame: the show time it was drawn for, the monotonic time
// that show time was read at and the show clock's correction then.
void traceFrame(int64_t monoUs, int32_t showMs, int32_t correctionUs);
// Writes the record, one line per frame: "MONO_US SHOW_MS CORRECTION_US".
void writeClockTrace();
