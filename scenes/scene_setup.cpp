// Scene set-up (placeholder until the scenes land).
#include "scenes/scene_setup.h"

void setupScene(uint32_t, int32_t, int32_t) {}
