// Start-up mesh building: every show mesh loaded, normalled, scaled and
// assembled as at start-up, with the neighbour pairing of the normal merge
// and with the plain all-pairs order for comparison.
#include <benchmark/benchmark.h>

#include "embedded_assets.h"
#include "engine3d/mesh.h"
#include "engine3d/mesh_adjacency.h"

namespace {

Mesh meshes[15];

void buildShowMeshes() {
    Mesh* m = meshes;
    meshLoad(&m[4], asset_mesh6_bin);
    meshVertexNormals(&m[4]);
    meshScaleAll(&m[4], 24);

    meshLoad(&m[5], asset_mesh7_bin);
    meshVertexNormals(&m[5]);
    meshScaleAll(&m[5], 9);
    for (int f = 1; f <= m[5].faceCount; ++f)
        if (m[5].faces[f].colour > 0) m[5].faces[f].colour = 1;

    meshLoad(&m[10], asset_mesh9_bin);
    meshRecolour(&m[10], 0, 4);
    meshScaleAll(&m[10], 512);

    meshLoad(&m[12], asset_mesh10_bin);
    meshSetTexCoords(&m[12], asset_texcoords10_bin);
    meshScaleAll(&m[12], 39);

    meshLoad(&m[13], asset_mesh11_bin);
    meshSetTexCoords(&m[13], asset_texcoords11_bin);
    meshScaleAll(&m[13], 38);
    for (int f = 1; f <= m[13].faceCount; ++f) m[13].faces[f].depthBias = m[13].faces[f].colour == 1 ? 100 : 0;
    meshAppend(&m[13], &m[10], 1);
    meshScale(&m[13], 1, 20);
    meshTranslate(&m[13], 1, Vec3i{-2000, 0, 0});
    meshLoad(&m[14], asset_mesh12_bin);
    for (int f = 1; f <= m[14].faceCount; ++f) m[14].faces[f].colour = 6;
    meshAppend(&m[13], &m[14], 2);
    meshScale(&m[13], 2, 192);
    meshVertexNormals(&m[13]);
}

void BM_StartupMeshes(benchmark::State& state) {
    mergePairing = state.range(0) ? MergePairing::AllPairs : MergePairing::Neighbours;
    for (auto _ : state) {
        buildShowMeshes();
        benchmark::DoNotOptimize(meshes[13].vertexNormals[1]);
    }
    mergePairing = MergePairing::Neighbours;
}
BENCHMARK(BM_StartupMeshes)->ArgName("allPairs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
