// Start-up precalculation and the per-frame cost of every scene of the show,
// without presentation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS
#endif

#include "scenes/animation.h"
#include "scenes/precalc.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

namespace {

void BM_Precalc(benchmark::State& state) {
    for (auto _ : state) precalc();
}
BENCHMARK(BM_Precalc)->Unit(benchmark::kMillisecond);

// Show windows of the five scenes in ms: [first frame, end).
struct SceneWindow { int32_t scene, fromMs, toMs; };
constexpr SceneWindow WINDOWS[] = {
    {5, 520, 15200}, {3, 15200, 30100}, {4, 30100, 45200}, {8, 45200, 60150}, {9, 60150, 90000},
};

// Runs the show up to the scene's window once, then times each 20 ms frame
// of the window (timeline, animation and drawing) in show order, wrapping
// back to the window's start. Reports the median and the worst frame.
void BM_SceneFrame(benchmark::State& state) {
    const SceneWindow& w = WINDOWS[state.range(0)];
    precalc();
    setupScene(9, 0, 1);
    setCurrentScene(9);
    int32_t t = 500;
    for (; t < w.fromMs; t += 20) {
        advanceTimeline(t);
        updateAnimationCounters(20);
        drawTimeline(t);
    }
    std::vector<double> frameUs;
    frameUs.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        advanceTimeline(t);
        updateAnimationCounters(20);
        drawTimeline(t);
        const auto end = std::chrono::steady_clock::now();
        frameUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        t += 20;
        if (t >= w.toMs) t = w.fromMs;
    }
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["median_us"] = frameUs[frameUs.size() / 2];
    state.counters["max_us"] = frameUs.back();
    state.SetLabel("scene " + std::to_string(w.scene));
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// One frame of the show as the main loop runs it, kept out of line so that
// callgrind (--collect-atstart=no --toggle-collect='*showFrame*') counts only
// the frames; BM_WholeShow dumps the count after each one.
__attribute__((noinline)) void showFrame(int32_t t) {
    advanceTimeline(t);
    updateAnimationCounters(20);
    drawTimeline(t);
}

// Every 20 ms frame of the show from the first one on, in show order.
void BM_WholeShow(benchmark::State& state) {
    for (auto _ : state) {
        precalc();
        setupScene(9, 0, 1);
        setCurrentScene(9);
        for (int32_t t = 520; t < 91000; t += 20) {
            showFrame(t);
            CALLGRIND_DUMP_STATS;  // nothing unless run under callgrind
        }
    }
    state.SetLabel("4524 frames");
}
BENCHMARK(BM_WholeShow)->Unit(benchmark::kMillisecond);

}  // namespace
