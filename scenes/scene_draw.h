// The per-frame draw entries of the five scenes.
#pragma once
#include <cstdint>

#include "gfx2d/frame_effects.h"

// Grid samples of the frame for the mosaic of scenes 3 and 8.
extern uint16_t mosaicSamples[MOSAIC_SAMPLES];

// One frame of a scene of the scene table (nothing for any other id): the
// tilt of the objects where the scene asks for it, then composeScene.
void drawScene(uint32_t scene, int32_t showTimeMs);

// Draws one scene's picture; restores the clip rectangle found at entry.
void composeScene(int32_t showTimeMs, uint32_t scene);

// The pictures of the scene table's rows; w and h are the render width and
// the visible rows. The render state each leaves stays for the next frame.
void composeScene3(int32_t showTimeMs, int32_t w, int32_t h);
void composeScene4(int32_t showTimeMs, int32_t w, int32_t h);
void composeScene5(int32_t showTimeMs, int32_t w, int32_t h);
void composeScene8(int32_t showTimeMs, int32_t w, int32_t h);
void composeScene9(int32_t showTimeMs, int32_t w, int32_t h);
