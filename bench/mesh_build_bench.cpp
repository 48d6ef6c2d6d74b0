// Start-up mesh building: every show mesh loaded, normalled, scaled and
// assembled as at start-up, with the neighbour pairing of the normal merge
// and with the plain all-pairs order for comparison.
#include <benchmark/benchmark.h>

#include "engine3d/mesh_adjacency.h"
#include "scenes/precalc.h"
#include "scenes/scene_data.h"

namespace {

void BM_StartupMeshes(benchmark::State& state) {
    mergePairing = state.range(0) ? MergePairing::AllPairs : MergePairing::Neighbours;
    for (auto _ : state) {
        buildSceneMeshes();
        benchmark::DoNotOptimize(sceneMeshes[13].vertexNormals[1]);
    }
    mergePairing = MergePairing::Neighbours;
}
BENCHMARK(BM_StartupMeshes)->ArgName("allPairs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
