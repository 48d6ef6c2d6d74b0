// The show's meshes and the blob field under random rotations, scales,
// screen positions, depth ranges and fill modes: every write stays inside
// the frame and inside the used part of each of the renderers' scratch tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "engine3d/blob_field.h"
#include "engine3d/mesh_renderer.h"
#include "engine3d/render_scratch.h"
#include "gfx2d/colour_ramps.h"
#include "gfx2d/frame_effects.h"
#include "raster/raster.h"
#include "scenes/precalc.h"
#include "scenes/scene_data.h"

namespace {

constexpr uint32_t GUARD_PATTERN = 0xA5C3E1F7u;
constexpr uint16_t FRAME_CANARY = 0xBEEF;
constexpr int32_t FRAME_GUARD = 1 << 15;  // pixels of canary before and after the frame
constexpr int32_t DRAWS_PER_MESH = 1000;
constexpr int32_t BLOB_DRAWS = 200;

uint16_t frameStorage[FRAME_GUARD + FRAME_PIXELS + FRAME_GUARD];

// The renderers' scratch between guard words. Before each mesh every byte
// is set to a pattern; a table entry past what the mesh can use (or entry 0
// of a per-vertex table) must still hold it after the draws.
constexpr uint8_t PATTERN_BYTE = 0xA5;
constexpr int32_t SCRATCH_GUARD_WORDS = 64;
struct GuardedScratch {
    uint32_t before[SCRATCH_GUARD_WORDS];
    RenderScratch scratch;
    uint32_t after[SCRATCH_GUARD_WORDS];
};
GuardedScratch guarded;

template <typename T>
bool untouched(const T* first, const T* end) {
    static uint8_t pattern[sizeof(GuardedScratch)];
    if (pattern[0] != PATTERN_BYTE) std::memset(pattern, PATTERN_BYTE, sizeof pattern);
    const size_t bytes = reinterpret_cast<const uint8_t*>(end) - reinterpret_cast<const uint8_t*>(first);
    return std::memcmp(first, pattern, bytes) == 0;
}

template <typename T, size_t N>
bool untouchedFrom(const T (&table)[N], int32_t first) {
    return untouched(table + first, table + N);
}

constexpr uint16_t BACKGROUND = 0x0821;

bool framePainted() {
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) {
        if (frameStorage[FRAME_GUARD + i] != BACKGROUND) return true;
    }
    return false;
}

bool frameGuardsIntact() {
    for (int32_t i = 0; i < FRAME_GUARD; ++i) {
        if (frameStorage[i] != FRAME_CANARY || frameStorage[FRAME_GUARD + FRAME_PIXELS + i] != FRAME_CANARY) {
            return false;
        }
    }
    return true;
}

class RenderRobustness : public ::testing::Test {
protected:
    static void SetUpTestSuite() { precalc(); }

    void SetUp() override {
        for (int32_t i = 0; i < FRAME_GUARD; ++i) {
            frameStorage[i] = frameStorage[FRAME_GUARD + FRAME_PIXELS + i] = FRAME_CANARY;
        }
        setFrameBuffer(frameStorage + FRAME_GUARD);
        std::memset(&guarded, PATTERN_BYTE, sizeof guarded);
        renderScratch = &guarded.scratch;
        setPrimaryTexture(&texture3);
        setSecondaryTexture(&texture2);
        setColourRamp(RAMP_A);
    }

    void TearDown() override {
        renderScratch = programScratch;
        setFrameBuffer(FrameBuffer);
        int32_t zmin = -20000, zmax = 2000;
        setDepthRange(&zmin, &zmax);
        setEnvMapEnabled(0);
    }

    RenderScratch* const programScratch = renderScratch;

    // Empty when nothing was hit, else which canaries were. vertices and
    // faces: the largest counts drawn since the pattern was laid; the blob
    // grid is checked only at its ends, since the show's raster fills it.
    static std::string damage(int32_t vertices, int32_t faces) {
        const RenderScratch& s = guarded.scratch;
        std::string hit;
        if (!frameGuardsIntact()) hit += " frame";
        if (!untouched(guarded.before, guarded.before + SCRATCH_GUARD_WORDS)) hit += " before";
        if (!untouched(guarded.after, guarded.after + SCRATCH_GUARD_WORDS)) hit += " after";
        if (!untouched(s.projectedVertices, s.projectedVertices + 1) || !untouchedFrom(s.projectedVertices, vertices + 1)) {
            hit += " projectedVertices";
        }
        if (!untouched(s.envMapCoords, s.envMapCoords + 1) || !untouchedFrom(s.envMapCoords, vertices + 1)) {
            hit += " envMapCoords";
        }
        if (!untouchedFrom(s.depthList, faces)) hit += " depthList";
        if (!untouchedFrom(s.sortBuffer, faces)) hit += " sortBuffer";
        return hit;
    }

    std::mt19937 random{1207};

    int32_t uniform(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); }

    // A rotation from a random quaternion, scaled by an F8 factor from a
    // quarter up to sixty-four times (so the mesh reaches far past both
    // depth planes), now and then skewed element by element.
    Matrix4 randomMatrix() {
        Quat q{uniform(-256, 256), uniform(-256, 256), uniform(-256, 256), uniform(-256, 256)};
        if (q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0) q.w = 256;
        Matrix4 m = matFromQuat(&q);
        static const int32_t factors[] = {64, 256, 256, 512, 2048, 4096, 16384};
        const int32_t k = factors[uniform(0, 6)];
        for (int32_t& e : m.m) e = static_cast<int32_t>((static_cast<int64_t>(e) * k) >> 8);
        if (uniform(0, 7) == 0) {
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 3; ++c) m.at(r, c) += uniform(-1024, 1024);
        }
        return m;
    }

    // Inside the frame, near its edges, or far outside it.
    void randomCentre(int32_t w, int32_t h, int32_t& x, int32_t& y) {
        switch (uniform(0, 4)) {
            case 0:
            case 1: x = uniform(0, w - 1); y = uniform(0, h - 1); break;
            case 2: x = uniform(-w, 2 * w); y = uniform(-h, 2 * h); break;
            case 3: x = uniform(-100000, 100000); y = uniform(-100000, 100000); break;
            default: x = uniform(-3000000, 3000000); y = uniform(-3000000, 3000000); break;
        }
    }

    void randomRenderState() {
        static const int32_t modes[] = {FILL_TEXTURE, FILL_TEXTURE_ALT, FILL_FLAT_SHADED, FILL_FLAT, FILL_NONE, 3, 4, 5};
        for (int32_t material = 0; material < MATERIAL_COUNT; ++material) setFillMode(modes[uniform(0, 7)], material);
        setEnvMapEnabled(uniform(0, 1));
        // The show's depth ranges, or planes that cut through the mesh.
        int32_t zmin = -20000, zmax = 2200;
        if (uniform(0, 1)) {
            zmin = uniform(-6000, 1000);
            zmax = zmin + uniform(0, 8000);
        }
        setDepthRange(&zmin, &zmax);
        static const uint16_t* const ramps[] = {RAMP_A, RAMP_B, RAMP_C, RAMP_D};
        setColourRamp(ramps[uniform(0, 3)]);
    }
};

TEST_F(RenderRobustness, ShowMeshesStayInsideTheFrameAndTheScratchTables) {
    struct ShowMesh {
        const char* name;
        const Mesh* mesh;
    };
    const ShowMesh meshes[] = {{"mesh 4", &sceneMeshes[4]}, {"mesh 5", &sceneMeshes[5]},
                               {"mesh 12", &sceneMeshes[12]}, {"mesh 13", &sceneMeshes[13]}};
    // The show's shifts most often; then tiny, huge and out-of-range ones.
    static const int32_t shifts[] = {7, 8, 10, 7, 8, 10, 0, 3, 12, 16, 31, 32, 255};
    const int32_t w = screenConfig.rasterWidth, h = screenConfig.rasterHeight;
    Matrix4 matrices[MESH_MATRIX_COUNT];
    for (const ShowMesh& m : meshes) {
        ASSERT_TRUE(m.mesh->prepared) << m.name;
        std::memset(&guarded.scratch, PATTERN_BYTE, sizeof guarded.scratch);
        int32_t paintedDraws = 0;
        for (int32_t draw = 0; draw < DRAWS_PER_MESH; ++draw) {
            for (Matrix4& matrix : matrices) matrix = randomMatrix();
            randomRenderState();
            const int32_t shift = shifts[uniform(0, 12)];
            // Mostly the show's camera; sometimes the camera inside or behind the mesh.
            const int32_t bias = uniform(0, 2) ? 0 : uniform(-2 * CAMERA_DISTANCE, CAMERA_DISTANCE);
            int32_t cx, cy;
            randomCentre(w, h, cx, cy);
            clearFrame(BACKGROUND);
            drawMeshSolid(m.mesh, matrices, cx, cy, bias, shift);
            const std::string hit = damage(m.mesh->vertexCount, m.mesh->faceCount);
            ASSERT_EQ(hit, "") << m.name << ", draw " << draw << ": centre (" << cx << ", " << cy
                               << "), shift " << shift << ", bias " << bias;
            paintedDraws += framePainted();
        }
        // Not every random placement is off screen or culled.
        EXPECT_GT(paintedDraws, DRAWS_PER_MESH / 10) << m.name;
    }
}

TEST_F(RenderRobustness, BlobFieldStaysInsideTheFrameAndItsGrid) {
    const int32_t h = screenConfig.rasterHeight;
    const int32_t lastFirstRow = h - 8 * (h / 8 - 4);  // the lowest start whose blocks fit the frame
    for (int32_t draw = 0; draw < BLOB_DRAWS; ++draw) {
        const Matrix4 m = randomMatrix();
        const int32_t phase = static_cast<int32_t>(random());
        const int32_t firstRow = uniform(0, lastFirstRow);
        const uint8_t tunnel = static_cast<uint8_t>(uniform(0, 1));
        drawBlobField(m, blobTextureMap + 128 * 256, blobPalette, phase, firstRow, tunnel);
        // The mesh tables are not the blob field's to touch.
        ASSERT_EQ(damage(0, 0), "") << "draw " << draw << ": phase " << phase << ", first row " << firstRow;
    }
}

}  // namespace
