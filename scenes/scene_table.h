// The show's scenes, one row each: what a set-up applies and how a frame is drawn.
#pragma once
#include <cstdint>

struct Scene {
    uint32_t id;
    // Settings applied on every set-up call that is not skipped; null for none.
    void (*enter)();
    // The one-time block: runs on the scene's first set-up only.
    void (*setUpOnce)();
    // Objects 0..3 are turned a quarter about x before each frame is drawn.
    bool tilt;
    // Composes the whole picture; w and h are the render width and the visible
    // rows. The render state it leaves stays for the next frame.
    void (*compose)(int32_t showTimeMs, int32_t w, int32_t h);
};

// The rows, one in each scene's file (scenes/sceneN.cpp).
extern const Scene SCENE_3;
extern const Scene SCENE_4;
extern const Scene SCENE_5;
extern const Scene SCENE_8;
extern const Scene SCENE_9;

// The scene with that id, or null for an id the show never selects.
const Scene* findScene(uint32_t id);
