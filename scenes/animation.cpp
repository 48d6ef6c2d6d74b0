// Animation (placeholder until the scenes land).
#include "scenes/animation.h"

void updateAnimationCounters(int32_t frameMs) { spinObjects(frameMs); }
void spinObjects(int32_t) {}
