// Start-up mesh building: every show mesh loaded, normalled, scaled and
// assembled as at start-up; and the normal merge alone over the show's
// meshes, by the neighbour pairing and by the plain all-pairs order.
#include <benchmark/benchmark.h>

#include "embedded_assets.h"
#include "engine3d/mesh.h"
#include "scenes/precalc.h"
#include "scenes/scene_data.h"
#include "tests/reference/normal_merge_all_pairs.h"

namespace {

void BM_StartupMeshes(benchmark::State& state) {
    for (auto _ : state) {
        buildSceneMeshes();
        benchmark::DoNotOptimize(sceneMeshes[13].vertexNormals[1]);
    }
}
BENCHMARK(BM_StartupMeshes)->Unit(benchmark::kMillisecond);

// Face normals and their merge for the six mesh blobs of the show.
void BM_NormalMerge(benchmark::State& state) {
    static Mesh mesh;
    const uint8_t* const blobs[] = {asset_mesh6_bin, asset_mesh7_bin, asset_mesh9_bin,
                                    asset_mesh10_bin, asset_mesh11_bin, asset_mesh12_bin};
    const bool allPairs = state.range(0) != 0;
    for (auto _ : state) {
        for (const uint8_t* blob : blobs) {
            meshLoad(&mesh, blob);
            if (allPairs) computeNormalsAllPairs(&mesh);
            benchmark::DoNotOptimize(mesh.faces[1].normal);
        }
    }
}
BENCHMARK(BM_NormalMerge)->ArgName("allPairs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
