// Cost per call of the full-frame effects on the show's 400 x 227 frame.
#include <benchmark/benchmark.h>

#include "base/frame_buffers.h"
#include "gfx2d/embedded_images.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"

namespace {

// Times the indexed warp, the mosaic with and without its sampling step, and the conversion of an
// indexed image to a texture. The benchmarks that draw first point the raster state at FrameBuffer
// through setUpFrame. ClobberMemory after each pass keeps the compiler from dropping pixel writes
// that nothing reads.
void setUpFrame() {
    initRenderContext(FRAME_WIDTH, FRAME_HEIGHT);
    setFrameBuffer(FrameBuffer);
}

void BM_DrawBlurredIndexed(benchmark::State& state) {
    setUpFrame();
    static uint16_t palette[PALETTE_COLOURS];
    const IndexedImage image = embeddedImage1();
    loadPalette(image.palette, palette);
    int32_t t = 60150;
    for (auto _ : state) {
        // The first pass, at t = 60150, uses source offset 175 and last argument 23; later passes
        // move both on, so the cost is averaged over many positions.
        drawBlurredIndexed(embeddedWarpMap(), image.pixels + ((t >> 4) & 255), palette, (t >> 5) & 31);
        benchmark::ClobberMemory();
        t += 20;
    }
    state.SetItemsProcessed(state.iterations() * WARP_PIXELS);
}
BENCHMARK(BM_DrawBlurredIndexed);

void BM_SampleFrameGridAndDrawMosaic(benchmark::State& state) {
    setUpFrame();
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) FrameBuffer[i] = static_cast<uint16_t>(i * 31);
    static uint16_t grid[MOSAIC_SAMPLES];
    for (auto _ : state) {
        sampleFrameGrid(grid);
        drawMosaic(grid, 0x0865);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FRAME_PIXELS);
}
BENCHMARK(BM_SampleFrameGridAndDrawMosaic);

void BM_DrawMosaic(benchmark::State& state) {
    setUpFrame();
    static uint16_t grid[MOSAIC_SAMPLES];
    // The grid is filled once outside the timed loop, so the gap to the benchmark above is roughly
    // the cost of sampleFrameGrid.
    for (int32_t i = 0; i < MOSAIC_SAMPLES; ++i) grid[i] = static_cast<uint16_t>(i * 113);
    for (auto _ : state) {
        drawMosaic(grid, 0x0865);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FRAME_PIXELS);
}
BENCHMARK(BM_DrawMosaic);

void BM_ConvertIndexedImage(benchmark::State& state) {
    static uint16_t palette[PALETTE_COLOURS];
    static uint16_t texture[IMAGE_PIXELS];
    const IndexedImage image = embeddedImage2();
    for (auto _ : state) {
        // Loading the palette is inside the loop, so its cost is part of this result.
        loadPalette(image.palette, palette);
        convertIndexedImage(image.pixels, palette, texture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertIndexedImage);

}  // namespace
