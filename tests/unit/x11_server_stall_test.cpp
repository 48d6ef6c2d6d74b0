// The stall watch over sequences of queue lengths as live and stopped
// servers leave them.
#include <gtest/gtest.h>

#include <vector>

#include "display/x11_server_stall.h"

namespace {
struct Look {
    int64_t atMs;
    int64_t queued;
};

struct Case {
    const char* name;
    std::vector<Look> looks;
    bool stalled;  // at the last look
};
}  // namespace

TEST(X11ServerStall, OnlyAnUntouchedQueueForTheWholeLimitIsAStall) {
    const Case cases[] = {
        {"nothing queued for long", {{0, 0}, {5000, 0}}, false},
        {"a queue left untouched for the limit", {{0, 0}, {100, 96}, {2100, 96}}, true},
        {"just short of the limit", {{0, 0}, {100, 96}, {2099, 96}}, false},
        // A slow reader behind a full buffer: the length moves up and down.
        {"a full buffer that keeps moving",
         {{0, 212992}, {1000, 208896}, {2000, 212992}, {3000, 204800}, {4000, 212992}},
         false},
        {"emptied once, then stuck again from there",
         {{0, 64}, {1900, 64}, {1950, 0}, {2000, 64}, {3999, 64}},
         false},
        {"stuck from the first look", {{0, 4096}, {2000, 4096}}, true},
        {"a reading server, then a stopped one",
         {{0, 500}, {50, 300}, {100, 8000}, {2100, 8000}},
         true},
    };
    for (const Case& c : cases) {
        X11StallWatch watch = startStallWatch(c.looks.front().atMs);
        bool stalled = false;
        for (const Look& look : c.looks) stalled = noteQueuedBytes(watch, look.atMs, look.queued);
        EXPECT_EQ(stalled, c.stalled) << c.name;
    }
}
