// Scene set-up: entry settings on every call, a one-time block of textures,
// ramps, fill modes, start angles and spins on the first. Whatever a block
// leaves out keeps the value earlier scenes and the animation gave it.
#include "scenes/scene_setup.h"

#include "gfx2d/colour_ramps.h"
#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/scene_data.h"
#include "scenes/scene_table.h"

int32_t sceneInitialised[SCENE_ID_COUNT];
int32_t sceneKind = 0;
const Mesh* sceneObject = nullptr;

namespace {

struct ObjectStart {
    int32_t angle[3];
    int32_t spin[3];
};

void startObject(int32_t object, const ObjectStart& s) {
    for (int k = 0; k < 3; ++k) {
        objectAngle[k][object] = s.angle[k];
        objectSpin[k][object] = s.spin[k];
    }
}

// Fill modes of materials 0, 1, 2, ... in that order.
void setFillModes(const int32_t* modes, int32_t count) {
    for (int32_t material = 0; material < count; ++material) setFillMode(modes[material], material);
}

// The ramps shared by scenes 4, 5, 8 and 9: A forward, B to D reversed.
void buildSharedRamps() {
    buildColourRamp(0x08E3, 0xEE9F, RAMP_A);
    buildColourRampReversed(0x18E2, 0xD61B, RAMP_B);
    buildColourRampReversed(0x10A1, 0x5AAF, RAMP_C);
    buildColourRampReversed(0x0861, 0xA967, RAMP_D);
}

}  // namespace

void enterScene8() { sceneObject = &sceneMeshes[12]; }

void enterScene9() {
    sceneObject = &sceneMeshes[13];
    setFillMode(FILL_FLAT, 4);
}

void setUpScene3() {
    buildColourRamp(0x08EB, 0xEE0F, RAMP_A);
    setEnvMapEnabled(1);
    startObject(0, {{20, 60, 30}, {1, 5, 3}});
    startObject(1, {{120, 60, 30}, {3, 9, 9}});
    startObject(4, {{32768, 0, 0}, {0, 0, 0}});
}

void setUpScene4() {
    setPrimaryTexture(&texture4);
    setSecondaryTexture(&texture2);
    buildSharedRamps();
    setEnvMapEnabled(1);
    static const int32_t modes[] = {1, 2, 6, 2, 6, 6, 1};
    setFillModes(modes, 7);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {9, 3, 25}});
    startObject(2, {{32768, 0, 0}, {5, -7, 1}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void setUpScene5() {
    setPrimaryTexture(&texture4);
    setSecondaryTexture(&texture2);
    buildSharedRamps();
    setEnvMapEnabled(1);
    static const int32_t modes[] = {1, 7, 6, 2, 6, 6, 1};
    setFillModes(modes, 7);
    startObject(0, {{0, -19000, -11000}, {0, 0, -2}});
    startObject(1, {{0, 0, 0}, {9, 3, 25}});
    startObject(2, {{32768, 0, 0}, {5, -7, 1}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void setUpScene8() {
    setPrimaryTexture(&texture3);
    buildSharedRamps();
    static const int32_t modes[] = {0, 0, 2, 2, 7, 6};  // material 6 unchanged
    setFillModes(modes, 6);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {7, 3, 23}});
    startObject(2, {{32768, 0, 0}, {0, -7, 0}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void setUpScene9() {
    setPrimaryTexture(&texture4);
    setSecondaryTexture(&texture2);
    buildSharedRamps();
    setEnvMapEnabled(1);
    static const int32_t modes[] = {0, 2, 6, 2, 6, 6, 1};
    setFillModes(modes, 7);
    startObject(0, {{0, 0, 11000}, {-17, -12, -1}});
    startObject(1, {{0, 0, 0}, {9, 3, 25}});
    startObject(2, {{32768, 0, 0}, {5, -7, 1}});
    startObject(3, {{32768, 900, 0}, {0, 0, 0}});
}

void resetSceneSetup() {
    for (int32_t& done : sceneInitialised) done = 0;
    sceneKind = 0;
    sceneObject = nullptr;
}

void setupScene(uint32_t scene, int32_t kind, int32_t force) {
    // Scene numbers beyond the flags name no scene.
    if (scene >= static_cast<uint32_t>(SCENE_ID_COUNT)) return;
    if (force == 0 && sceneInitialised[scene]) return;
    if (const Scene* row = findScene(scene)) {
        if (row->enter) row->enter();
        if (!sceneInitialised[scene]) row->setUpOnce();
    }
    sceneKind = kind;
    sceneInitialised[scene] = 1;
}
