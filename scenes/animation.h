// Per-frame animation: the background phase and the object rotations.
#pragma once
#include <cstdint>

#include "engine3d/fixed_math.h"

constexpr int32_t OBJECT_COUNT = 16;    // matrix slots; groups of a mesh index them
constexpr int32_t ANIMATED_OBJECTS = 5; // objects 0..4 turn every frame

// Angle k of object i; k = 0, 1, 2 are the first, second and third angle of
// matFromAngles.
extern AngleAccumulator objectAngle[3][OBJECT_COUNT];
// Rates in accumulator units per millisecond.
extern int32_t objectSpin[3][OBJECT_COUNT];
// Rotation of each object (F8); slots 5..15 stay the identity.
extern Matrix4 objectMatrices[OBJECT_COUNT];
// Phase 0..255 of the tunnel background.
extern int32_t blobPhase;

// Angles, spins and phase 0, every matrix the identity: the state before the show.
void resetAnimation();
void updateAnimationCounters(int32_t frameMs);
void spinObjects(int32_t frameMs);
