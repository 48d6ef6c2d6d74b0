// Choice of the OpenGL ES version and of the EGL configuration from its attribute values.
#include "display/egl_config_choice.h"

#include <cstring>

int32_t chooseEglConfig(const EglConfigTraits* configs, int32_t count, int32_t conformantBit) {
    int32_t chosen = -1;
    for (int32_t i = 0; i < count; ++i) {
        const EglConfigTraits& c = configs[i];
        const bool qualifies = c.redSize == 8 && (c.conformant & conformantBit) != 0 &&
                               (c.surfaceType & SURFACE_WINDOW_BIT) != 0;
        if (!qualifies) continue;
        chosen = i;
        // A multisampled configuration ends the scan; otherwise the last
        // qualifying one stays chosen.
        if (c.sampleBuffers > 0) break;
    }
    return chosen;
}

GlesVersions glesVersionsToTry(const char* forced) {
    if (forced != nullptr && std::strcmp(forced, "1") == 0) return GlesVersions{{1, 0}, 1};
    if (forced != nullptr && std::strcmp(forced, "2") == 0) return GlesVersions{{2, 0}, 1};
    return GlesVersions{{1, 2}, 2};
}
