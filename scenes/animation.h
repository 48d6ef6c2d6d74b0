// Per-frame animation: the background phase and the object rotations.
#pragma once
#include <cstdint>

void updateAnimationCounters(int32_t frameMs);
void spinObjects(int32_t frameMs);
