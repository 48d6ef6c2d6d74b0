// The per-frame draw entries of the five scenes.
#pragma once
#include <cstdint>

#include "gfx2d/frame_effects.h"

// Grid samples of the frame for the mosaic of scenes 3 and 8.
extern uint16_t mosaicSamples[MOSAIC_SAMPLES];

void drawScene3(int32_t showTimeMs);
void drawScene4(int32_t showTimeMs);
void drawScene5(int32_t showTimeMs);
void drawScene8(int32_t showTimeMs);
void drawScene9(int32_t showTimeMs);

// Draws one scene's frame; restores the clip rectangle found at entry.
void composeScene(int32_t showTimeMs, uint32_t scene);
