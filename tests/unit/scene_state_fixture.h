// Puts the scene state back to its start-of-show values between tests.
#pragma once
#include <cstring>

#include "raster/raster.h"
#include "scenes/animation.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

// Writes the scene globals directly instead of going through setupScene. Clearing sceneInitialised
// marks each scene as not yet set up. Clip, depth range, ramps and frame buffer are not set here,
// so tests that change them must restore them.
inline void resetSceneState() {
    std::memset(sceneInitialised, 0, sizeof sceneInitialised);
    std::memset(objectAngle, 0, sizeof objectAngle);
    std::memset(objectSpin, 0, sizeof objectSpin);
    for (Matrix4& m : objectMatrices) m = matIdentity();
    blobPhase = 0;
    sceneKind = 0;
    sceneObject = nullptr;
    for (int32_t material = 0; material < MATERIAL_COUNT; ++material) setFillMode(0, material);
    setPrimaryTexture(nullptr);
    setSecondaryTexture(nullptr);
    setEnvMapEnabled(0);
    buildTickTable();
}
