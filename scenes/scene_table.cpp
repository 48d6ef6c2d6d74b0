// The table of the five scenes the show selects; each row lives in its scene's file.
#include "scenes/scene_table.h"

namespace {

const Scene* const SCENES[] = {&SCENE_3, &SCENE_4, &SCENE_5, &SCENE_8, &SCENE_9};

}  // namespace

const Scene* findScene(uint32_t id) {
    for (const Scene* scene : SCENES) {
        if (scene->id == id) return scene;
    }
    return nullptr;
}
