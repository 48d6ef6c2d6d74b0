// The show clock follows the music's lead in small steps.
#include "core/show_clock.h"

ShowClock startShowClock(int64_t startUs) { return ShowClock{startUs, 0, 0, 0, 0, false, false, startUs}; }

int64_t readShowClockUs(ShowClock& clock, int64_t monoUs, int32_t leadUs, uint32_t leads) {
    if (monoUs < clock.lastMonoUs) monoUs = clock.lastMonoUs;
    if (leads != clock.leadsTaken) {
        // A report is followed when it agrees with the one seen before (a
        // device that takes the music faster than it plays it moves on by
        // seconds between two readings) and lies near the show clock.
        const int64_t wanted = leadUs;
        const int64_t step = wanted - clock.lastLeadUs;
        const int64_t off = wanted - clock.correctionUs;
        const bool steady = clock.leadSeen && step >= -SHOW_CLOCK_REPORT_STEP_US && step <= SHOW_CLOCK_REPORT_STEP_US;
        clock.leadsTaken = leads;
        clock.lastLeadUs = wanted;
        clock.leadSeen = true;
        if (steady && off >= -SHOW_CLOCK_FOLLOW_LIMIT_US && off <= SHOW_CLOCK_FOLLOW_LIMIT_US) {
            if (!clock.following) {
                clock.targetUs = wanted;
                clock.following = true;
            } else {
                clock.targetUs += (wanted - clock.targetUs) / SHOW_CLOCK_SMOOTHING;
            }
        }
    }
    const int64_t step = (monoUs - clock.lastMonoUs) / SHOW_CLOCK_SLEW_DIVISOR;
    clock.lastMonoUs = monoUs;
    if (clock.following) {
        const int64_t gap = clock.targetUs - clock.correctionUs;
        clock.correctionUs += gap > step ? step : (gap < -step ? -step : gap);
    }
    return monoUs - clock.startUs + clock.correctionUs;
}
