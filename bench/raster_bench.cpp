// Fill rate of the span fillers: flat and textured, small and large
// triangles, unclipped and clipped (the clipped forms on the same in-frame
// triangle, so the figures show the cost of their row and span tests).
#include <benchmark/benchmark.h>

#include "base/frame_buffers.h"
#include "raster/raster.h"

namespace {

Texture256 benchTexture;

void setUpRaster() {
    buildReciprocalTable();
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
    setFrameBuffer(FrameBuffer);
    setFlatColour(0xfceb);
    for (int32_t i = 0; i < 65536; ++i) benchTexture.texels[i] = static_cast<uint16_t>(i * 40503u);
    setPrimaryTexture(&benchTexture);
    setSecondaryTexture(&benchTexture);
}

// A right-angled triangle with legs of `size` pixels at (x, y); it covers
// size * (size + 3) / 2 pixels with the inclusive span rule.
RasterTriangle rightTriangle(int32_t x, int32_t y, int32_t size) {
    return RasterTriangle{{{x, y, 0, 0, 0}, {x + size, y, 0, 255, 30}, {x, y + size, 0, 20, 255}}};
}

int64_t pixelsOf(int32_t size) { return static_cast<int64_t>(size) * (size + 3) / 2; }

template <bool Clipped>
void BM_FillFlat(benchmark::State& state) {
    setUpRaster();
    const int32_t size = static_cast<int32_t>(state.range(0));
    const RasterTriangle source = rightTriangle(10, 5, size);
    for (auto _ : state) {
        RasterTriangle tri = source;
        RasterVertex* p = tri.p;
        if (Clipped) fillFlatClipped(&p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x, &p[2].y);
        else fillFlat(&p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x, &p[2].y);
        benchmark::DoNotOptimize(FrameBuffer);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels/s"] = benchmark::Counter(
        static_cast<double>(pixelsOf(size) * state.iterations()), benchmark::Counter::kIsRate);
}

template <bool Clipped>
void BM_FillTexture(benchmark::State& state) {
    setUpRaster();
    const int32_t size = static_cast<int32_t>(state.range(0));
    const RasterTriangle tri = rightTriangle(10, 5, size);
    for (auto _ : state) {
        if (Clipped) fillTextureClipped(tri);
        else fillTexture(tri);
        benchmark::DoNotOptimize(FrameBuffer);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels/s"] = benchmark::Counter(
        static_cast<double>(pixelsOf(size) * state.iterations()), benchmark::Counter::kIsRate);
}

// A triangle crossing zMax, split into two and drawn by the clipped filler.
void BM_DrawTriangleDepthSplit(benchmark::State& state) {
    setUpRaster();
    setFillMode(FILL_TEXTURE, 0);
    renderContext.materialIndex = 0;
    const RasterTriangle source{{{100, 50, 0, 0, 0}, {300, 50, 4000, 200, 0}, {100, 150, 0, 0, 100}}};
    for (auto _ : state) {
        renderContext.triangle = source;
        drawTriangle(&renderContext.triangle);
        benchmark::DoNotOptimize(FrameBuffer);
    }
    state.SetItemsProcessed(state.iterations());
}

// Small: 8-pixel legs (44 pixels); large: 200-pixel legs (20300 pixels).
BENCHMARK_TEMPLATE(BM_FillFlat, false)->Arg(8)->Arg(200);
BENCHMARK_TEMPLATE(BM_FillFlat, true)->Arg(8)->Arg(200);
BENCHMARK_TEMPLATE(BM_FillTexture, false)->Arg(8)->Arg(200);
BENCHMARK_TEMPLATE(BM_FillTexture, true)->Arg(8)->Arg(200);
BENCHMARK(BM_DrawTriangleDepthSplit);

}  // namespace
