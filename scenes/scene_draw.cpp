// Scene drawing: the tilt where the scene asks for it, then its picture
// under the clip rectangle found at entry.
#include "scenes/scene_draw.h"

#include "base/screen_config.h"
#include "raster/raster.h"
#include "scenes/scene_common.h"
#include "scenes/scene_table.h"

void composeScene(int32_t showTimeMs, uint32_t scene) {
    const Scene* row = findScene(scene);
    if (!row) return;
    int32_t xmin = getClipXMin(), ymin = getClipYMin(), xmax = getClipXMax(), ymax = getClipYMax();
    row->compose(showTimeMs, screenConfig.renderWidth, screenConfig.visibleRows);
    setClipRect(&xmin, &ymin, &xmax, &ymax);
}

void drawScene(uint32_t scene, int32_t showTimeMs) {
    const Scene* row = findScene(scene);
    if (!row) return;
    if (row->tilt) tiltObjects();
    composeScene(showTimeMs, scene);
}
