// Per-call cost of the 3D renderers on the show's data: drawMeshSolid for
// each mesh under its scene's render state, the two depth sorts on the
// meshes' own depth lists, and drawBlobField.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/frame_buffers.h"
#include "engine3d/blob_field.h"
#include "engine3d/mesh_renderer.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"
#include "scenes/precalc.h"
#include "scenes/scene_data.h"

namespace {

// Times mesh drawing, depth sorting and the blob field on data that precalc builds once for the
// whole process. The mesh benchmarks go through setUpScene, which sets the global fill modes,
// textures and colour ramp, and through turn, which supplies a repeatable series of orientations.
// For the sorts, depthListsOf projects the mesh and selects its faces in advance, and copies each
// list out of the shared renderScratch; the timed loop then puts one list back and sorts it there.
void precalcOnce() {
    static bool done = false;
    if (done) return;
    precalc();
    done = true;
}

// A mesh as a scene draws it: fill modes of materials 0..6, environment
// flag, projection shift and screen centre.
struct ShowMesh {
    int32_t mesh;
    int32_t shift;
    // Indexed by material, with the fill mode as the value; setFillMode takes them in the order
    // mode, material.
    int32_t fillModes[7];
    int32_t centreX;
};
const ShowMesh SCENE_5 = {5, 10, {1, 7, 6, 2, 6, 6, 1}, 200};
// Same mesh and fill modes as SCENE_4; only the projection shift differs, 8 against 10.
const ShowMesh SCENE_3 = {4, 8, {1, 2, 6, 2, 6, 6, 1}, 200};
const ShowMesh SCENE_4 = {4, 10, {1, 2, 6, 2, 6, 6, 1}, 200};
const ShowMesh SCENE_8 = {12, 7, {0, 0, 2, 2, 7, 6, 1}, 160};
const ShowMesh SCENE_9 = {13, 7, {0, 2, 6, 2, 6, 6, 1}, 240};

bool setUpScene(benchmark::State& state, const ShowMesh& show) {
    precalcOnce();
    // SkipWithError does not leave the benchmark function, so the false return must make the
    // caller return before its timed loop.
    if (!sceneMeshes[show.mesh].prepared) {
        state.SkipWithError("the show's meshes are not built");
        return false;
    }
    for (int32_t m = 0; m < 7; ++m) setFillMode(show.fillModes[m], m);
    setEnvMapEnabled(1);
    setPrimaryTexture(show.mesh == 12 || show.mesh == 13 ? &texture3 : &texture4);
    setSecondaryTexture(&texture2);
    setColourRamp(RAMP_A);
    return true;
}

// Orientation k of a sequence that turns about all three axes.
void turn(Matrix4* matrices, int32_t k) {
    const Matrix4 m = matFromAngles(k * 37, k * 23 + 256, k * 11);
    // Every matrix slot gets the same rotation, so the parts of a mesh turn together.
    for (int32_t g = 0; g < MESH_MATRIX_COUNT; ++g) matrices[g] = m;
}

void BM_DrawMeshSolid(benchmark::State& state, ShowMesh show) {
    if (!setUpScene(state, show)) return;
    static Matrix4 matrices[MESH_MATRIX_COUNT];
    int32_t k = 0;
    int64_t faces = 0;
    for (auto _ : state) {
        // The mask repeats the same 64 orientations, so runs with different iteration counts still
        // time nearly the same mix of views.
        turn(matrices, k++ & 63);
        drawMeshSolid(&sceneMeshes[show.mesh], matrices, show.centreX, 120, 0, show.shift);
        benchmark::DoNotOptimize(FrameBuffer);
        // Counts all faces of the mesh, not just those selected for the view, so faces/s is a rate
        // of mesh faces handled.
        faces += sceneMeshes[show.mesh].faceCount;
    }
    state.counters["faces"] = sceneMeshes[show.mesh].faceCount;
    state.counters["faces/s"] = benchmark::Counter(static_cast<double>(faces), benchmark::Counter::kIsRate);
}

// The depth lists of 64 orientations of the mesh, as the renderer builds them.
std::vector<std::vector<DepthEntry>> depthListsOf(const ShowMesh& show) {
    static Matrix4 matrices[MESH_MATRIX_COUNT];
    std::vector<std::vector<DepthEntry>> lists;
    for (int32_t k = 0; k < 64; ++k) {
        turn(matrices, k);
        projectMeshVertices(&sceneMeshes[show.mesh], matrices, show.centreX, 120, 0, show.shift);
        const int32_t count = selectMeshFaces(&sceneMeshes[show.mesh], matrices);
        // The copy is needed because the next orientation writes its list into the same scratch
        // array.
        lists.emplace_back(renderScratch->depthList, renderScratch->depthList + count);
    }
    return lists;
}

enum class Sort { None, Insertion, Chosen };

void BM_SortDepthList(benchmark::State& state, ShowMesh show, Sort sort) {
    if (!setUpScene(state, show)) return;
    const auto lists = depthListsOf(show);
    size_t k = 0;
    int64_t entries = 0;
    for (auto _ : state) {
        const std::vector<DepthEntry>& list = lists[k++ & 63];
        const int32_t count = static_cast<int32_t>(list.size());
        // The sorts work in place on the scratch list. Without this restore, later passes would
        // get sorted input, which flatters an insertion sort.
        for (int32_t i = 0; i < count; ++i) renderScratch->depthList[i] = list[i];
        if (sort == Sort::Insertion) sortDepthListByInsertion(count);
        else if (sort == Sort::Chosen) sortDepthList(count);
        benchmark::DoNotOptimize(renderScratch->depthList);
        entries += count;
    }
    // The lists differ in length with the view, so this is an average: passes over lists of 100
    // and 140 entries would report 120.
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
}

void BM_DrawBlobField(benchmark::State& state) {
    precalcOnce();
    int32_t k = 0;
    for (auto _ : state) {
        // Here k is not masked, so a longer run goes on to further orientations instead of
        // repeating a fixed set.
        drawBlobField(matFromAngles(k * 5, k * 3, k), blobTextureMap + 128 * 256, blobPalette, k, 12, 1);
        benchmark::DoNotOptimize(FrameBuffer);
        ++k;
    }
}

// The second argument becomes part of the reported name, BM_DrawMeshSolid/scene5_mesh5, which name
// filters match against.
BENCHMARK_CAPTURE(BM_DrawMeshSolid, scene5_mesh5, SCENE_5);
BENCHMARK_CAPTURE(BM_DrawMeshSolid, scene3_mesh4, SCENE_3);
BENCHMARK_CAPTURE(BM_DrawMeshSolid, scene4_mesh4, SCENE_4);
BENCHMARK_CAPTURE(BM_DrawMeshSolid, scene8_mesh12, SCENE_8);
BENCHMARK_CAPTURE(BM_DrawMeshSolid, scene9_mesh13, SCENE_9);
// "copy" is the cost of restoring the unsorted list, included in both sorts.
BENCHMARK_CAPTURE(BM_SortDepthList, mesh4_copy, SCENE_4, Sort::None);
// Subtract the mesh's copy time from this one and the radix one to compare the sorts alone.
BENCHMARK_CAPTURE(BM_SortDepthList, mesh4_insertion, SCENE_4, Sort::Insertion);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh4_radix, SCENE_4, Sort::Chosen);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh5_copy, SCENE_5, Sort::None);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh5_insertion, SCENE_5, Sort::Insertion);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh5_radix, SCENE_5, Sort::Chosen);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh12_copy, SCENE_8, Sort::None);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh12_insertion, SCENE_8, Sort::Insertion);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh12_radix, SCENE_8, Sort::Chosen);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh13_copy, SCENE_9, Sort::None);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh13_insertion, SCENE_9, Sort::Insertion);
BENCHMARK_CAPTURE(BM_SortDepthList, mesh13_radix, SCENE_9, Sort::Chosen);
BENCHMARK(BM_DrawBlobField);

}  // namespace
