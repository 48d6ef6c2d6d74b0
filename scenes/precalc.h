// Start-up precalculation of everything the scenes draw from.
#pragma once

void precalc();
void precalcScenes();
// The show's meshes from their embedded blobs (part of precalcScenes).
void buildSceneMeshes();
