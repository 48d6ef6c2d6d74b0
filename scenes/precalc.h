// Start-up precalculation of everything the scenes draw from.
#pragma once

void precalc();
// The timeline, scene set-up and animation state as before the show starts
// (the tables built by the precalculation stay).
void resetShowState();
void precalcScenes();
// The show's meshes from their embedded blobs (part of precalcScenes).
void buildSceneMeshes();
