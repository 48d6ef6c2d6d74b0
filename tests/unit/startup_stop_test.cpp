// When a stop request during start-up is taken out of the main thread's hands.
#include <gtest/gtest.h>

#include "core/startup_stop.h"

TEST(StartupStop, OverdueOnceTheRequestIsTheGraceOld) {
    struct Look {
        bool stopRequested;
        int64_t nowMs;
        bool overdue;
    };
    const int64_t grace = STARTUP_STOP_GRACE_MS;
    // The grace counts from the first look that sees the request.
    const Look looks[] = {{false, 0, false},          {false, 5000, false},
                          {true, 6000, false},        {true, 6000 + grace - 1, false},
                          {true, 6000 + grace, true}, {true, 9000, true}};
    StartupStopWatch watch;
    for (const Look& l : looks) {
        EXPECT_EQ(startupStopIsOverdue(watch, l.stopRequested, l.nowMs), l.overdue) << "at " << l.nowMs;
    }
}
