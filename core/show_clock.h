// The show's clock: the monotonic clock, drawn toward where the music is heard.
#pragma once
#include <cstdint>

// The correction moves by at most 1 / SHOW_CLOCK_SLEW_DIVISOR of the time
// that passes: 1 ms in a 20 ms frame, too little to see.
constexpr int64_t SHOW_CLOCK_SLEW_DIVISOR = 20;
// Each new report of the music's lead moves the target an eighth of the way,
// which smooths the jitter of the device's delay figures.
constexpr int64_t SHOW_CLOCK_SMOOTHING = 8;
// Reports further from the show clock than this are not followed: a device
// that takes the music faster than it plays it, or a stall the music itself
// makes up for by jumping ahead (MUSIC_RESYNC_US is well inside it).
constexpr int64_t SHOW_CLOCK_FOLLOW_LIMIT_US = 250000;
// Nor is a report more than this away from the previous one: a jump is
// followed once a second report confirms it.
constexpr int64_t SHOW_CLOCK_REPORT_STEP_US = 50000;

struct ShowClock {
    int64_t startUs;       // monotonic time of show time 0
    int64_t correctionUs;  // added to the monotonic time since startUs
    int64_t targetUs;      // the smoothed lead of the music, which the correction moves toward
    int64_t lastLeadUs;    // the last report seen, followed or not
    uint32_t leadsTaken;   // the sound's report count last looked at
    bool leadSeen;         // lastLeadUs holds a report
    bool following;        // a report has set the target
    int64_t lastMonoUs;    // the previous reading
};

// A clock at show time 0 at monotonic time startUs, uncorrected.
ShowClock startShowClock(int64_t startUs);

// The show time in microseconds at monotonic time monoUs. leadUs is the
// sound's latest report of how far the music is ahead of the uncorrected
// clock (the monotonic time since startUs), the correction it asks for, and
// leads how many reports it has made (0: none, the clock stays monotonic).
// A reading never goes back in time, and readings before an earlier one
// count as at it.
int64_t readShowClockUs(ShowClock& clock, int64_t monoUs, int32_t leadUs, uint32_t leads);
