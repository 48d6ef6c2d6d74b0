// Precalculation (placeholder until the scenes land).
#include "scenes/precalc.h"

void precalc() { precalcScenes(); }
void precalcScenes() {}
