// The frame loop: draws a frame every 20 ms or more, sleeping in between,
// ends on quitRequested.
#include "core/frame_loop.h"

#include "base/quit_flag.h"
#include "core/show_duration.h"

void runFrameLoop(int64_t startMs, int32_t durationMs, const FrameLoopHooks& hooks) {
    int64_t previousMs = 0;
    while (quitRequested.load() == 0) {
        const int64_t now = hooks.clock();
        const int64_t elapsed = now - startMs;
        const int64_t delta = elapsed - previousMs;
        // At most one key queue entry per pass, and none once the show is over.
        if (showIsOver(elapsed, durationMs) || (hooks.musicOver != nullptr && hooks.musicOver(elapsed))) {
            quitRequested.store(1);
        } else if (hooks.escape()) {
            quitRequested.store(1);
        }
        if (delta < FRAME_INTERVAL_MS) {
            // Sleep towards the due time in short steps; the frame is drawn
            // on the first pass at or after it.
            if (quitRequested.load() == 0) {
                const int64_t due = startMs + previousMs + FRAME_INTERVAL_MS;
                const int64_t wake = now + FRAME_LOOP_WAKE_MS;
                hooks.sleepUntil(due < wake ? due : wake);
            }
            continue;
        }
        // A frame that is due is still drawn on the pass that ends the show.
        // The hooks take the low 32 bits of the times.
        hooks.frame(static_cast<int32_t>(elapsed), static_cast<int32_t>(delta));
        previousMs = elapsed;
    }
}
