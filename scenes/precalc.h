// Start-up precalculation of everything the scenes draw from.
#pragma once

void precalc();
void precalcScenes();
