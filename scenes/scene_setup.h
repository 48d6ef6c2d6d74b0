// One-time set-up of each scene: ramps, textures, fill modes, object spins.
#pragma once
#include <cstdint>

void setupScene(uint32_t scene, int32_t kind, int32_t force);
