// The per-frame draw entry of the current scene.
#pragma once
#include <cstdint>

// One frame of a scene of the scene table (nothing for any other id): the
// tilt of the objects where the scene asks for it, then composeScene.
void drawScene(uint32_t scene, int32_t showTimeMs);

// Draws one scene's picture; restores the clip rectangle found at entry.
void composeScene(int32_t showTimeMs, uint32_t scene);
