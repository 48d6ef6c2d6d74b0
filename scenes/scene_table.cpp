// The table of the five scenes the show selects.
#include "scenes/scene_table.h"

#include "scenes/scene_draw.h"
#include "scenes/scene_setup.h"

namespace {

const Scene SCENES[] = {
    {3, nullptr, setUpScene3, false, composeScene3},
    {4, nullptr, setUpScene4, true, composeScene4},
    {5, nullptr, setUpScene5, true, composeScene5},
    {8, enterScene8, setUpScene8, false, composeScene8},
    {9, enterScene9, setUpScene9, false, composeScene9},
};

}  // namespace

const Scene* findScene(uint32_t id) {
    for (const Scene& scene : SCENES) {
        if (scene.id == id) return &scene;
    }
    return nullptr;
}
