// The delay of a period to its being heard, from the library's timing or the stream's latency.
#include <gtest/gtest.h>

#include "audio/output_delay.h"

TEST(OutputDelay, TheLibrarysFigureWhereItGivesOneElseTheStreamsLatency) {
    struct Case { const char* what; double dac, current, latency; int64_t us; };
    const Case cases[] = {
        {"the library's figure", 1000.2345, 1000.0, 0.1, 234500},
        {"on a clock that starts at zero", 0.0425, 0.0, 0.1, 42500},
        {"nothing queued: heard at once", 1000.0, 1000.0, 0.1, 0},
        {"no timing at all", 0.0, 0.0, 0.1161, 116100},
        {"a time before the call", 999.0, 1000.0, 0.1, 100000},
        {"more than two seconds", 1003.0, 1000.0, 0.1, 100000},
        {"no timing and no latency", 0.0, 0.0, -1.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(outputDelayUs(c.dac, c.current, c.latency), c.us) << c.what;
}
