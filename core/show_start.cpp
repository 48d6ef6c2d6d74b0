// Start-up steps and the frame step of the show.
#include "core/show_start.h"

#include "audio/music_decoder.h"
#include "base/console.h"
#include "core/show_duration.h"
#include "scenes/animation.h"
#include "scenes/scene_setup.h"
#include "scenes/timeline.h"

int32_t unpackShowMusic(bool& decoded) {
    decoded = decodeMusic(embeddedMusic(), embeddedMusicSize(), MUSIC_SAMPLE_RATE);
    // musicInfo is read only after a successful decode, so a failed one cannot put its figures
    // into the length.
    if (!decoded) return FALLBACK_DURATION_MS;
    return showDurationMs(musicInfo.framesDecoded, musicInfo.sampleRate);
}

int32_t showDurationWithoutSound() {
    const int32_t frames = recordedMusicFrames(embeddedMusic(), embeddedMusicSize());
    // A count of 0 means the length is not recorded, so the full decode supplies it and, unlike
    // the path below, runs the decoder on the music.
    if (frames == 0) {
        // The flag is needed only for the call; a failed decode still shows in the result, as the
        // fall-back duration.
        bool decoded = false;
        return unpackShowMusic(decoded);
    }
    return showDurationMs(frames, static_cast<double>(MUSIC_SAMPLE_RATE));
}

void beginShow() {
    setupScene(FIRST_SCENE, 0, 1);
    setCurrentScene(FIRST_SCENE);
}

void drawShowFrame(int32_t elapsedMs, int32_t deltaMs) {
    // The timeline is advanced and the counters are stepped before drawing, so the picture is
    // drawn from this frame's state.
    advanceTimeline(elapsedMs);
    updateAnimationCounters(deltaMs);
    drawTimeline(elapsedMs);
}

void printCredits() {
    printLine("Cathode Requiem (party version)");
    printLine("A little demo by Zephyr Loopworks");
    printLine("Released at Brightwater 12");
    printLine("On July 2015!");
}
