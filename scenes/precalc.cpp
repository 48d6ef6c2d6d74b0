// Start-up precalculation: the timeline table, the render context, the math
// tables, and everything the scenes draw from.
#include "scenes/precalc.h"

#include <cstring>

#include "core/screen_config.h"
#include "engine3d/fixed_math.h"
#include "gfx2d/render_context.h"
#include "scenes/animation.h"
#include "scenes/scene_data.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

namespace {

int32_t cosineTable[COSINE_TABLE_SIZE];

// The first colour of the show until a scene set-up replaces it.
constexpr uint16_t START_COLOUR = 0xFCEB;

}  // namespace

void precalc() { precalcScenes(); }

void precalcScenes() {
    buildTickTable();
    initRenderContext(screenConfig.renderWidth, screenConfig.visibleRows + 2);
    setFrameBuffer(FrameBuffer);
    setEnvMapEnabled(0);
    initCosineTable(cosineTable);
    std::memset(sceneInitialised, 0, sizeof sceneInitialised);

    clearFrame(0x0001);
    buildColourRamp(START_COLOUR, START_COLOUR, RAMP_A);
    setColourRamp(RAMP_A);
    setFlatColour(START_COLOUR);

    for (Matrix4& m : objectMatrices) m = matIdentity();
}
