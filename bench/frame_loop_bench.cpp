// The frame loop between frames: main-thread CPU time per second of show and
// how late an escape key is noticed, with the loop sleeping between frames
// (argument 1) and, for comparison, polling the clock without pause (0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "base/console.h"
#include "base/quit_flag.h"
#include "core/frame_loop.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point escapeAt;

bool escapeDue() { return Clock::now() >= escapeAt; }
void noFrame(int32_t, int32_t) {}
void noSleep(int64_t) {}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_FrameLoopBetweenFrames(benchmark::State& state) {
    const FrameLoopHooks hooks{clockMs, escapeDue, noFrame, state.range(0) != 0 ? sleepUntilMs : noSleep, nullptr};
    std::vector<double> latencyMs;
    double cpu = 0.0, wall = 0.0;
    int run = 0;
    for (auto _ : state) {
        // Escape comes at some moment between two whole milliseconds.
        const auto start = Clock::now();
        escapeAt = start + std::chrono::microseconds(200000 + (run++ * 7919) % 1000);
        quitRequested.store(0);
        const double cpuStart = threadCpuSeconds();
        runFrameLoop(clockMs(), 1000000, hooks);
        const auto end = Clock::now();
        cpu += threadCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(end - start).count();
        latencyMs.push_back(std::chrono::duration<double, std::milli>(end - escapeAt).count());
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    state.counters["cpu_per_s"] = cpu / wall;
    state.counters["escape_median_ms"] = latencyMs[latencyMs.size() / 2];
    state.counters["escape_max_ms"] = latencyMs.back();
}
BENCHMARK(BM_FrameLoopBetweenFrames)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
}  // namespace
