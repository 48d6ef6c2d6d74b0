// Shows one fixed picture through the demo's display layer, on the display
// and in the geometry the demo would choose, until SIGTERM: screenshots of
// the presentation alone, the same whatever the moment they are taken.
// CATHODE_GLES=1 or 2 picks the GL path. Prints "shown" once the picture is
// up; a display or GL set-up failure is one line on standard error, status 1.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "base/frame_buffers.h"
#include "base/quit_flag.h"
#include "base/screen_config.h"
#include "core/platform/quit_signals.h"
#include "core/screen_geometry.h"
#include "display/platform/display.h"

namespace {
void ignoreKey(int32_t) {}

// Every texel differs from its neighbours in colour and alpha, so that the
// filtering between texels and the blending over the clear colour decide
// every pixel on the screen.
void fillPicture(uint32_t* picture) {
    uint32_t state = 2463534242u;
    for (int32_t i = 0; i < PRESENT_CAPACITY; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        picture[i] = state;
    }
}
}  // namespace

int main() {
    installQuitSignals();
    ScreenConfig& c = screenConfig;
    if (!openDisplay(ignoreKey, c.displayWidth, c.displayHeight)) {
        std::fprintf(stderr, "present_still: %s\n", displayFailureReason().c_str());
        return 1;
    }
    c.aspectRatio = displayAspectRatio(c.displayWidth, c.displayHeight, c.aspectRatio);
    const ScreenGeometry g = chooseScreenGeometry(c.aspectRatio, c.displayWidth, c.displayHeight);
    if (!setupDisplay(PresentLayout{g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight,
                                    g.placement, c.renderWidth, c.visibleRows})) {
        std::fprintf(stderr, "present_still: cannot set up OpenGL ES on the display: %s\n",
                     displayFailureReason().c_str());
        return 1;
    }
    fillPicture(PresentBuffer);
    // A few frames, then one every 100 ms for the window's events.
    for (int i = 0; i < 3; ++i) presentFrame(PresentBuffer);
    finishDisplay();
    std::printf("shown %s %dx%d area %dx%d\n", g.className, g.screenWidth, g.screenHeight,
                g.areaWidth, g.areaHeight);
    std::fflush(stdout);
    while (quitRequested.load() == 0) {
        usleep(100000);
        presentFrame(PresentBuffer);
    }
    finishDisplay();
    return 0;
}
