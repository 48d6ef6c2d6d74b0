// A record of the show clock against the monotonic clock, for the sync checks.
#pragma once
#include <cstdint>

// Starts recording when the environment variable CATHODE_CLOCK_TRACE names a
// file; otherwise every call below does nothing. The record is kept in memory
// and written at the end, so the frame loop makes no system call for it.
void beginClockTrace();
// Notes a drawn frame: the monotonic time now, the show time it was drawn for
// and how far the music's own position put the show clock ahead of the
// monotonic clock (leadUs).
void traceFrame(int32_t showMs, int32_t leadUs);
// Writes the record, one line per frame: "MONO_US SHOW_MS LEAD_US".
void writeClockTrace();
