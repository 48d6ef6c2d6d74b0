// The show clock over simulated sound reports: it follows the music's lead
// in steps of at most 1 ms a frame, and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/show_clock.h"

namespace {

constexpr int64_t START_US = 5000000;
constexpr int64_t FRAME_US = 20000;
constexpr int64_t PERIOD_US = 23220;  // 1024 frames at 44100 Hz

struct ClockRun {
    int64_t lastErrorUs;   // show clock less where the music is, at the end
    int64_t worstStepUs;   // furthest a frame's show time moved from 20 ms
};

// A show of `seconds` read every 20 ms; the sound reports every period while
// reporting(t) holds, the lead being lead(t) (t in us since the start).
ClockRun simulate(int64_t seconds, const std::function<bool(int64_t)>& reporting,
             const std::function<int64_t(int64_t)>& lead, const std::function<int64_t(int64_t)>& truth) {
    ShowClock clock = startShowClock(START_US);
    uint32_t leads = 0;
    int32_t reported = 0;
    int64_t nextReport = 0, previous = -1;
    ClockRun result{0, 0};
    for (int64_t t = 0; t <= seconds * 1000000; t += FRAME_US) {
        while (nextReport <= t) {
            if (reporting(nextReport)) {
                reported = static_cast<int32_t>(lead(nextReport));
                ++leads;
            }
            nextReport += PERIOD_US;
        }
        const int64_t show = readShowClockUs(clock, START_US + t, reported, leads);
        if (previous >= 0) {
            const int64_t step = std::llabs(show - previous - FRAME_US);
            if (step > result.worstStepUs) result.worstStepUs = step;
        }
        previous = show;
        result.lastErrorUs = show - (t + truth(t));
    }
    return result;
}

}  // namespace

TEST(ShowClock, FollowsTheMusicInSmallStepsAndIgnoresWhatNoClockDoes) {
    const auto always = [](int64_t) { return true; };
    const auto never = [](int64_t) { return false; };
    // Jitter of a few ms on every report, as sound servers' delay figures have.
    const auto jitter = [](int64_t t) { return (t / PERIOD_US) % 2 == 0 ? 3000 : -3000; };
    struct Case {
        const char* what;
        std::function<bool(int64_t)> reporting;
        std::function<int64_t(int64_t)> lead;   // what the sound reports
        std::function<int64_t(int64_t)> truth;  // where the music really is, against the monotonic clock
        int64_t withinUs;                       // of the truth at the end
    };
    const Case cases[] = {
        {"no sound: the monotonic clock", never, [](int64_t) { return 0; }, [](int64_t) { return 0; }, 0},
        {"steady, with jittery reports", always, jitter, [](int64_t) { return 0; }, 1500},
        {"a device 400 ppm fast", always, [&](int64_t t) { return t / 2500 + jitter(t); },
         [](int64_t t) { return t / 2500; }, 2000},
        {"a device 400 ppm slow", always, [&](int64_t t) { return -t / 2500 + jitter(t); },
         [](int64_t t) { return -t / 2500; }, 2000},
        {"a device 60 ms late from the start", always, [](int64_t) { return -60000; },
         [](int64_t) { return -60000; }, 100},
        {"underruns delaying the music 30 ms at a time, 360 ms in all", always,
         [](int64_t t) { return -30000 * (t / 7000000); }, [](int64_t t) { return -30000 * (t / 7000000); }, 100},
        {"a stall of 5 s, then the music back where the show is", [](int64_t t) { return t < 30000000 || t > 35000000; },
         [&](int64_t t) { return jitter(t); }, [](int64_t) { return 0; }, 1500},
        {"a device that does not pace: seconds ahead, not followed", always, [](int64_t t) { return 200 * t; },
         [](int64_t) { return 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockRun run = simulate(90, c.reporting, c.lead, c.truth);
        EXPECT_LE(std::llabs(run.lastErrorUs), c.withinUs);
        EXPECT_LE(run.worstStepUs, FRAME_US / SHOW_CLOCK_SLEW_DIVISOR) << "a visible jump";
    }
}

TEST(ShowClock, NeverGoesBack) {
    ShowClock clock = startShowClock(START_US);
    EXPECT_EQ(readShowClockUs(clock, START_US + 1000000, 0, 0), 1000000);
    // A report far behind, confirmed by the next, pulls it back by at most
    // 5 % of the time passed.
    EXPECT_EQ(readShowClockUs(clock, START_US + 1010000, -200000, 1), 1010000);
    EXPECT_EQ(readShowClockUs(clock, START_US + 1020000, -200000, 2), 1019500);
    // An earlier reading than the last counts as at it.
    EXPECT_EQ(readShowClockUs(clock, START_US + 1015000, -200000, 2), 1019500);
    EXPECT_EQ(readShowClockUs(clock, START_US + 1040000, -200000, 2), 1038500);
}
