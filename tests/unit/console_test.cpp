// The console routines: number formatting, the bytes of printed lines, and
// the millisecond clock against the system's monotonic clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/console.h"

TEST(IntToString, FormatsInEveryBaseAndRejectsOthers) {
    struct Case { int32_t value, base; const char* text; };
    const Case cases[] = {
        {-305, 10, "-305"}, {0, 10, "0"}, {1920, 10, "1920"}, {255, 16, "ff"},
        {-255, 16, "-ff"}, {5, 2, "101"}, {INT32_MIN, 10, "-2147483648"},
        {INT32_MIN, 16, "-80000000"}, {5, 1, ""}, {5, 17, ""}, {5, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intToString(c.value, c.base), c.text) << c.value << " base " << c.base;
    }
}

namespace {
// Everything written to descriptor fd while print runs, read back through a pipe.
template <typename Print>
std::string bytesWrittenTo(int fd, Print print) {
    int ends[2];
    if (pipe(ends) != 0) return "(no pipe)";
    std::fflush(nullptr);
    const int saved = dup(fd);
    dup2(ends[1], fd);
    close(ends[1]);
    print();
    dup2(saved, fd);
    close(saved);
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    return bytes;
}
}  // namespace

// Console lines end in CR LF, so that they start at the left edge on a text
// console in raw mode too; the failure lines on standard error end in LF.
TEST(ConsoleLines, ReachAPipeWithTheirLineEnds) {
    EXPECT_EQ(bytesWrittenTo(STDOUT_FILENO, [] {
                  printLine("Start...");
                  printNumber(-305);
                  printLine("");
              }),
              "Start...\r\n-305\r\n\r\n");
    EXPECT_EQ(bytesWrittenTo(STDERR_FILENO, [] { printErrorLine("no display: x"); }),
              "cathode-requiem: no display: x\n");
}

namespace {
int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

// clockMs reads the monotonic clock: between two readings of it taken
// around the call, whatever the machine's load, and it runs at its pace.
TEST(ConsoleClock, MillisecondsOfTheMonotonicClock) {
    for (int i = 0; i < 3; ++i) {
        const int64_t before = monotonicMs();
        const int64_t ms = clockMs();
        const int64_t after = monotonicMs();
        EXPECT_LE(before, ms);
        EXPECT_LE(ms, after);
        if (i < 2) {
            // sleepUntilMs wakes no earlier than the time it was given.
            const int64_t until = ms + 30;
            sleepUntilMs(until);
            EXPECT_GE(clockMs(), until);
            EXPECT_GE(monotonicMs(), until);
        }
    }
}
