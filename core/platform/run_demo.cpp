// Start-up sequence, frame loop and shutdown of the show.
#include "core/platform/run_demo.h"

#include <unistd.h>

#include "audio/music_decoder.h"
#include "audio/platform/alsa_device.h"
#include "audio/platform/audio_output.h"
#include "audio/platform/stream_failure.h"
#include "base/console.h"
#include "base/frame_buffers.h"
#include "base/quit_flag.h"
#include "base/screen_config.h"
#include "core/frame_loop.h"
#include "core/platform/clock_trace.h"
#include "core/platform/quit_signals.h"
#include "core/platform/startup_watch.h"
#include "core/screen_geometry.h"
#include "core/show_clock.h"
#include "core/show_duration.h"
#include "core/show_start.h"
#include "display/frame_convert.h"
#include "display/platform/display.h"
#include "input/key_queue.h"
#include "input/platform/keyboard.h"
#include "scenes/precalc.h"

namespace {
// The display's keys and the console keyboard's meet in the key queue.
static_assert(DISPLAY_KEY_ESCAPE == KEY_CODE_ESC, "escape reads the same from both key paths");

int32_t durationMs = 0;
int32_t musicEnd = 0;
bool musicPlaying = false;  // a stream took the music
ShowClock showClock{};
int64_t lastShowMs = 0;

// The show clock: the monotonic clock drawn toward the music's position,
// its correction handed back to the audio callback.
int64_t showClockMs() {
    const int64_t showUs = readShowClockUs(showClock, clockUs(), musicSync.leadUs.load(), musicSync.leads.load());
    musicSync.correctionUs.store(static_cast<int32_t>(showClock.correctionUs));
    lastShowMs = showUs / 1000;
    return lastShowMs;
}

// Sleeps until the show clock reaches showMs; the clock runs within 5 % of
// the monotonic one, and the loop sleeps a millisecond at a time.
void sleepUntilShowMs(int64_t showMs) {
    if (showMs > lastShowMs) sleepUntilMs(clockMs() + (showMs - lastShowMs));
}

bool liveMusicOver(int64_t showMs) {
    return musicPlaying && musicIsOver(showMs, musicEnd, musicBuffers.playback.musicFinished.load());
}

AreaPlacement applyScreenGeometry() {
    const ScreenGeometry g = takeScreenGeometry(screenConfig);
    printLine(g.className);
    return g.placement;
}

PresentLayout presentLayout(AreaPlacement placement) {
    const ScreenConfig& c = screenConfig;
    return PresentLayout{c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight,
                         placement,     c.renderWidth,  c.visibleRows};
}

// A window resized during the show: the same rules as at start-up, for the
// new size, from the next frame on (without a line: the console lines are
// the start-up's).
void followDisplayResize() {
    ScreenConfig& c = screenConfig;
    if (!displayResized(c.displayWidth, c.displayHeight)) return;
    relayoutDisplay(presentLayout(takeScreenGeometry(screenConfig).placement));
}

void clearPresentBuffer() {
    const int64_t count =
        static_cast<int64_t>(screenConfig.renderWidth) * screenConfig.renderHeight;
    if (count <= 0) return;
    const int64_t limit = count < PRESENT_CAPACITY ? count : PRESENT_CAPACITY;
    for (int64_t i = 0; i < limit; ++i) PresentBuffer[i] = 0;
}

// One frame of the show: scene time, animation, drawing, presentation.
void showFrame(int32_t elapsedMs, int32_t deltaMs) {
    watchMusicStream(clockMs());
    traceFrame(showClock.lastMonoUs, elapsedMs, static_cast<int32_t>(showClock.correctionUs));
    drawShowFrame(elapsedMs, deltaMs);
    convertFrameToRGBA(PresentBuffer);
    presentFrame(PresentBuffer);
    followDisplayResize();
}

// A stop request during start-up: the credits, and the screen is given back
// at exit.
int endBeforeTheShow() {
    endStartupWatch();
    printCredits();
    return 0;
}

// Start-up is stuck in a call that a stop request cannot end: the credits
// and the screen from the watch's thread, and the process ends at once, as
// the main thread cannot be brought back.
void giveUpStartup() {
    printCredits();
    restoreDisplayFromSignal();
    _exit(0);
}

bool stopRequested() { return quitRequested.load() != 0; }
}  // namespace

int runDemo() {
    beginClockTrace();
    installFatalSignalRestore(restoreDisplayFromSignal);
    beginStartupWatch(giveUpStartup);
    initKeyboard();
    const KeyboardStopGuard keyboardStop;  // every return below stops the watcher
    ScreenConfig& c = screenConfig;
    if (!openDisplay(pushKeyEvent, c.displayWidth, c.displayHeight)) {
        if (stopRequested()) return endBeforeTheShow();
        endStartupWatch();
        printErrorLine(displayFailureReason());
        return 1;
    }
    // A window reads its keys from the desktop, which needs the keyboards
    // itself (its shortcuts, its task switching): the watcher lets go of
    // them before the first frame. On a console it reads them on.
    if (displayIsDesktopWindow()) stopKeyboard();

    std::string connector, monitorName;
    displayScreen(connector, monitorName);
    setPictureScreen(connector, monitorName);  // the sound goes where the picture is

    printLine("...");
    printNumber(c.displayWidth);
    printNumber(c.displayHeight);
    printLine("...");
    const AreaPlacement placement = applyScreenGeometry();
    clearPresentBuffer();

    printLine("Here we go...");
    if (!setupDisplay(presentLayout(placement))) {
        if (stopRequested()) return endBeforeTheShow();
        endStartupWatch();
        printErrorLine("cannot set up OpenGL ES on the display: " + displayFailureReason());
        return 1;
    }

    printLine("But first...");
    presentFrame(PresentBuffer);

    printLine("Precalcing...");
    precalc();
    if (stopRequested()) return endBeforeTheShow();

    printLine("Preparing audio...");
    initAudio();
    if (stopRequested()) return endBeforeTheShow();

    printLine("Unpacking music...");
    bool decoded = false;
    durationMs = unpackShowMusic(decoded);
    musicEnd = musicEndMs(musicInfo.framesDecoded, musicInfo.sampleRate);
    if (decoded) printLine("Music loaded...");
    if (stopRequested()) return endBeforeTheShow();

    printLine("About to start...");
    // The clock starts before the stream is opened; startMusic returns at the
    // show time the music is heard at, whatever the device's delay.
    const int64_t startUs = clockUs();
    showClock = startShowClock(startUs);
    const bool soundStarted = startMusic(startUs);
    musicPlaying = soundStarted && audioStreamOpen();
    // From here on the frame loop looks at the stop request.
    endStartupWatch();

    printLine("And so, it begins...");
    beginShow();

    runFrameLoop(0, durationMs,
                 FrameLoopHooks{showClockMs, escapePressed, showFrame, sleepUntilShowMs, liveMusicOver});

    const bool playOut = endMusic();
    printCredits();
    // The credits come at the music's end; its last buffers play out under them.
    if (playOut) waitForPlayOut();
    writeClockTrace();
    finishDisplay();
    return soundStarted ? 0 : 1;  // a stream that failed has been reported
}
