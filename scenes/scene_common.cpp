// What the scenes share: object starts, fill modes, the shared ramps, the
// plain background, depth, mesh drawing, the tilt and the mosaic's samples.
#include "scenes/scene_common.h"

#include "engine3d/mesh_renderer.h"
#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"
#include "scenes/animation.h"

// Helpers through which the scenes write shared render and animation state. One-time set-ups use
// them for start angles, fill modes and ramps, compose functions for background, depth and meshes.
// Nothing here restores earlier values.
uint16_t mosaicSamples[MOSAIC_SAMPLES];

namespace {
constexpr uint16_t PLAIN_BACKGROUND = 0x31EC;
}  // namespace

void startObject(int32_t object, const ObjectStart& s) {
    for (int k = 0; k < 3; ++k) {
        // The axis is the first index, the object the second.
        objectAngle[k][object] = s.angle[k];
        objectSpin[k][object] = s.spin[k];
    }
}

void setFillModes(const int32_t* modes, int32_t count) {
    // Materials from count upwards keep their mode.
    for (int32_t material = 0; material < count; ++material) setFillMode(modes[material], material);
}

void buildSharedRamps() {
    buildColourRamp(0x08E3, 0xEE9F, RAMP_A);
    buildColourRampReversed(0x18E2, 0xD61B, RAMP_B);
    buildColourRampReversed(0x10A1, 0x5AAF, RAMP_C);
    buildColourRampReversed(0x0861, 0xA967, RAMP_D);
}

void plainBackground() {
    clearFrame(PLAIN_BACKGROUND);
    setDepth(-20000, 2100);
    setFillMode(FILL_FLAT, 3);
    setFillMode(FILL_FLAT, 4);
    setFillMode(FILL_FLAT_SHADED, 5);
    // Needed every frame, since scene 4 leaves RAMP_C in force after its mesh.
    setColourRamp(RAMP_A);
}

void setDepth(int32_t zmin, int32_t zmax) { setDepthRange(&zmin, &zmax); }

void drawMesh(const Mesh* mesh, int32_t x, int32_t y, int32_t shift) {
    drawMeshSolid(mesh, objectMatrices, x, y, 0, shift);
}

void tiltObjects() {
    Quat q{-16384, 16384, 0, 0};
    const Matrix4 r = matFromQuat(&q);
    // Multiplies in place, so a second call on the same matrices would add another quarter turn.
    for (int32_t slot = 0; slot < 4; ++slot) objectMatrices[slot] = matMultiply(r, objectMatrices[slot]);
}
