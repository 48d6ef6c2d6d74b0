// Console print routines and the monotonic millisecond clock.
#include "base/console.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {
// Each print routine joins its whole line first and hands it to writeWhole, which goes on after a
// short write and drops the rest on an error. The clocks read CLOCK_MONOTONIC, which sleepUntilMs
// also waits on, so a clockMs value plus a delay can be passed to it.
void writeWhole(int fd, const std::string& line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}
}  // namespace

void printLine(const std::string& text) { writeWhole(STDOUT_FILENO, text + "\r\n"); }

void printErrorLine(const std::string& text) {
    writeWhole(STDERR_FILENO, "cathode-requiem: " + text + "\n");
}

void printNumber(int32_t value) { printLine(intToString(value, 10)); }

std::string intToString(int32_t value, int32_t base) {
    if (base < 2 || base > 16) return "";
    static const char digits[] = "0123456789abcdef";
    if (value == 0) return "0";
    std::string out;
    int32_t v = value;
    while (v != 0) {
        int32_t r = v % base;  // truncating: r has the sign of v
        // Negating the digit rather than the value keeps INT32_MIN in range. For -255 in base 16,
        // r is -15 twice, giving "ff" and then "-ff".
        out.insert(out.begin(), digits[r < 0 ? -r : r]);
        v /= base;
    }
    if (value < 0) out.insert(out.begin(), '-');
    return out;
}

int64_t clockMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec) / 1000000;
}

int64_t clockUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec) / 1000;
}

void sleepUntilMs(int64_t ms) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(ms / 1000);
    until.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    // The call returns its error code directly, and the absolute deadline lets an interrupted
    // sleep resume unchanged.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
