// Start-up cost of decoding the embedded soundtrack into the channel buffers.
#include <benchmark/benchmark.h>

#include "audio/music_decoder.h"

namespace {

// The whole step between "Unpacking music..." and "Music loaded...".
void BM_DecodeEmbeddedMusic(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = decodeMusic(embeddedMusic(), embeddedMusicSize(), 44100);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["frames"] = musicInfo.framesDecoded;
}
BENCHMARK(BM_DecodeEmbeddedMusic)->Unit(benchmark::kMillisecond);

// The library's decode and the copy alone, without the channel split.
void BM_DecodeToBuffer(benchmark::State& state) {
    static int16_t interleaved[DECODE_CAPACITY_SAMPLES];
    for (auto _ : state) {
        int32_t n = decodeToBuffer(interleaved, embeddedMusic(), embeddedMusicSize(),
                                   DECODE_CAPACITY_SAMPLES);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_DecodeToBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
