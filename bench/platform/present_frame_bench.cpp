// Time of one presented frame (convert excluded): copy, upload, quad, swap.
// Needs a display: run it under a virtual X server at 1920x1080, e.g.
//   source tests/e2e/lib/xvfb.sh; xvfb_start 1920x1080
//   DISPLAY=$XVFB_DISPLAY build/bench/platform_bench --benchmark_filter=PresentFrame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "core/screen_geometry.h"
#include "display/frame_convert.h"
#include "display/platform/display.h"

namespace {
// Keys are dropped: the run ends by its iteration count, not by escape.
void ignoreKey(int32_t) {}

bool displayReady() {
    // A function-local static runs its initialiser once, so the display is opened and set up a
    // single time however often the benchmark function is entered. A failure is remembered too and
    // not tried again.
    static const bool ready = [] {
        ScreenConfig& c = screenConfig;
        if (!openDisplay(ignoreKey, c.displayWidth, c.displayHeight)) return false;
        c.aspectRatio = displayAspectRatio(c.displayWidth, c.displayHeight, 0.0f);
        const ScreenGeometry g = chooseScreenGeometry(c.aspectRatio, c.displayWidth, c.displayHeight);
        return setupDisplay(PresentLayout{g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight,
                                          g.placement, c.renderWidth, c.visibleRows});
    }();
    return ready;
}

void BM_PresentFrame(benchmark::State& state) {
    if (!displayReady()) {
        state.SkipWithError(("no display: " + displayFailureReason()).c_str());
        return;
    }
    // The cast keeps the low 16 bits, so the pattern wraps: pixel 2115 gives 65565, stored as 29.
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) FrameBuffer[i] = static_cast<uint16_t>(i * 31);
    // Converted once, ahead of the loop, which keeps the conversion out of the timings.
    convertFrameToRGBA(PresentBuffer);
    std::vector<double> ms;
    // Room for every sample up front, so that no push_back reallocates between two frames.
    ms.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        presentFrame(PresentBuffer);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // With 400 sorted samples this is index 200, the upper of the two middle ones; the 90th
    // percentile below is index 360.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["display_w"] = screenConfig.displayWidth;
}
// Real time, because waiting during a present uses little processor time and would hardly show in
// CPU time.
BENCHMARK(BM_PresentFrame)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertFrameToRGBA(benchmark::State& state) {
    for (auto _ : state) {
        convertFrameToRGBA(PresentBuffer);
        // Makes the compiler treat the converted pixels as read, so the writes cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertFrameToRGBA)->Unit(benchmark::kMicrosecond);
}  // namespace
