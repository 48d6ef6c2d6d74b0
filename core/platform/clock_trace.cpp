// The show clock's record for the sync checks, written at the end of the show.
#include "core/platform/clock_trace.h"

#include <cstdio>
#include <cstdlib>

#include "base/console.h"

namespace {

struct TracedFrame {
    int64_t monoUs;
    int32_t showMs;
    int32_t correctionUs;
};
// Five minutes of frames at 50 per second; later frames are not recorded.
constexpr int32_t TRACE_CAPACITY = 15000;
TracedFrame tracedFrames[TRACE_CAPACITY];
int32_t tracedCount = 0;
const char* tracePath = nullptr;

}  // namespace

void beginClockTrace() {
    tracePath = std::getenv("CATHODE_CLOCK_TRACE");
    if (tracePath != nullptr && *tracePath == '\0') tracePath = nullptr;
    tracedCount = 0;
}

void traceFrame(int64_t monoUs, int32_t showMs, int32_t correctionUs) {
    if (tracePath == nullptr || tracedCount >= TRACE_CAPACITY) return;
    tracedFrames[tracedCount++] = TracedFrame{monoUs, showMs, correctionUs};
}

void writeClockTrace() {
    if (tracePath == nullptr) return;
    FILE* f = std::fopen(tracePath, "w");
    if (f == nullptr) {
        printErrorLine(std::string("cannot write the clock trace ") + tracePath);
        return;
    }
    for (int32_t i = 0; i < tracedCount; ++i) {
        std::fprintf(f, "%lld %d %d\n", static_cast<long long>(tracedFrames[i].monoUs), tracedFrames[i].showMs,
                     tracedFrames[i].correctionUs);
    }
    std::fclose(f);
}
