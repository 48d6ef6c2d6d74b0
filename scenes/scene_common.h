// What the scenes share: object starts, fill modes, the shared ramps, the
// plain background, depth, mesh drawing, the tilt and the mosaic's samples.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"
#include "gfx2d/frame_effects.h"

constexpr uint16_t MOSAIC_BORDER = 0x0865;

// Grid samples of the frame for the mosaic of scenes 3 and 8.
extern uint16_t mosaicSamples[MOSAIC_SAMPLES];

// Start angles and spins of one object, in the order of matFromAngles.
struct ObjectStart {
    int32_t angle[3];
    int32_t spin[3];
};
void startObject(int32_t object, const ObjectStart& s);

// Fill modes of materials 0, 1, 2, ... in that order.
void setFillModes(const int32_t* modes, int32_t count);

// The ramps shared by scenes 4, 5, 8 and 9: A forward, B to D reversed.
void buildSharedRamps();

// Plain background and the depth, fill modes and ramp scenes 4 and 5 share.
void plainBackground();

void setDepth(int32_t zmin, int32_t zmax);

// Every mesh of the show is drawn with the object matrices and no distance bias.
void drawMesh(const Mesh* mesh, int32_t x, int32_t y, int32_t shift);

// The tilt of the scenes that ask for it: objects 0..3 seen from a quarter turn about x.
void tiltObjects();
