// The per-frame draw entries of the five scenes.
#pragma once
#include <cstdint>

void drawScene3(int32_t showTimeMs);
void drawScene4(int32_t showTimeMs);
void drawScene5(int32_t showTimeMs);
void drawScene8(int32_t showTimeMs);
void drawScene9(int32_t showTimeMs);
