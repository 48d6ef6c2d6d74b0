// Scene set-up: which scenes have run their one-time block, the current
// kind and the scene object; each scene's own set-up is in its file.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"

constexpr int32_t SCENE_ID_COUNT = 10;

// Set once a scene's one-time block has run; cleared by the precalculation.
extern int32_t sceneInitialised[SCENE_ID_COUNT];
// Sub-state of the current scene.
extern int32_t sceneKind;
// The mesh scenes 8 and 9 draw.
extern const Mesh* sceneObject;

// force 0 returns at once for a scene already set up; otherwise the entry
// settings apply, then (first time only) the one-time block, then the kind.
// Scenes missing from the scene table only record the kind.
void setupScene(uint32_t scene, int32_t kind, int32_t force);

// No scene set up yet, kind 0, no scene object: the state before the show.
void resetSceneSetup();
