// Scene drawing (placeholder until the scenes land).
#include "scenes/scene_draw.h"

void drawScene3(int32_t) {}
void drawScene4(int32_t) {}
void drawScene5(int32_t) {}
void drawScene8(int32_t) {}
void drawScene9(int32_t) {}
