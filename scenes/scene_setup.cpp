// Scene set-up: entry settings on every call, the scene's one-time block of
// textures, ramps, fill modes, start angles and spins on the first. Whatever
// a block leaves out keeps the value earlier scenes and the animation gave it.
#include "scenes/scene_setup.h"

#include "scenes/scene_table.h"

int32_t sceneInitialised[SCENE_ID_COUNT];
int32_t sceneKind = 0;
const Mesh* sceneObject = nullptr;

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
