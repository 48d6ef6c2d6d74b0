// The display the show is presented on: back end choice, set-up, frames.
#include "display/platform/display.h"

#include "base/quit_flag.h"

#include "display/frame_convert.h"
#include "display/platform/display_backend.h"
#include "display/platform/egl_context.h"
#include "display/platform/gl_presenter.h"

namespace {
// Tried in this order: a desktop session has a Wayland compositor or an X
// server (or both, the X server for X clients); a text console has neither
// and takes the screen over through mode setting.
const DisplayBackend* const BACKENDS[] = {&WAYLAND_DISPLAY_BACKEND, &X11_DISPLAY_BACKEND,
                                          &KMS_DISPLAY_BACKEND};

struct DisplayState {
    const DisplayBackend* backend = nullptr;
    int32_t width = 0, height = 0;  // as openDisplay gave them
    EglContext egl;
    const GlPresenter* gl = &GLES1_PRESENTER;
    PresentLayout layout{};
    uint32_t texture = 0;
    std::string failureReason;
};
DisplayState display;

// 512 x 512 texels of R, G, B, A bytes, top row first.
alignas(16) uint8_t textureImage[SCREEN_TEXTURE_SIZE * SCREEN_TEXTURE_SIZE * 4];

// The layout with what the back end knows of its screen: the picture's turn
// and the display's size.
PresentLayout onScreen(PresentLayout layout) {
    layout.rotation =
        display.backend->rotation != nullptr ? display.backend->rotation() : ScreenRotation::Upright;
    layout.displayWidth = display.width;
    layout.displayHeight = display.height;
    return layout;
}

bool fail(const std::string& reason) {
    display.failureReason = reason;
    return false;
}

// eglSwapBuffers, then what the back end must do after it; no swap on a
// connection the back end knows to be broken.
bool swapBuffers() {
    if (display.backend->canSwap != nullptr && !display.backend->canSwap()) {
        return fail("the display server connection is broken");
    }
    eglSwapBuffers(display.egl.display, display.egl.surface);
    std::string reason;
    if (!display.backend->afterSwap(reason)) return fail(reason);
    return true;
}
}  // namespace

const std::string& displayFailureReason() { return display.failureReason; }

bool openDisplay(KeySink keys, int32_t& width, int32_t& height) {
    // Every back end that does not open leaves its reason; the last one's
    // is what the user is told.
    std::string reason;
    for (const DisplayBackend* backend : BACKENDS) {
        // A stop request ends the search: the next back end could wait too.
        if (quitRequested.load() != 0) break;
        if (backend->open(keys, width, height, reason)) {
            display.backend = backend;
            display.width = width;
            display.height = height;
            return true;
        }
    }
    return fail(reason);
}

bool displayIsDesktopWindow() {
    return display.backend != nullptr && display.backend != &KMS_DISPLAY_BACKEND;
}

bool setupDisplay(const PresentLayout& layout) {
    if (display.backend == nullptr) return fail("no display is open");
    display.layout = onScreen(layout);
    std::string reason;
    if (!createEglContext(*display.backend, display.egl, reason)) return fail(reason);
    display.gl = display.egl.glesVersion == 2 ? &GLES2_PRESENTER : &GLES1_PRESENTER;
    if (!display.gl->setUp(display.layout, reason)) return fail(reason);
    // The first swap also sets the display mode on a console screen.
    if (!swapBuffers()) return false;

    fillTextureImage(textureImage, SCREEN_TEXTURE_SIZE, 255);
    display.texture = display.gl->createTexture(SCREEN_TEXTURE_SIZE, textureImage);
    return true;
}

void presentFrame(const uint32_t* picture) {
    const PresentLayout& l = display.layout;
    // Columns 400..511 and rows 225..511 keep the opaque black of the set-up.
    copyPictureIntoImage(picture, l.pictureWidth, l.visibleRows, textureImage);
    display.gl->drawFrame(l, display.texture, SCREEN_TEXTURE_SIZE, textureImage);
    swapBuffers();
}

bool displayResized(int32_t& width, int32_t& height) {
    if (display.backend == nullptr || display.backend->resized == nullptr ||
        !display.backend->resized(width, height)) {
        return false;
    }
    display.width = width;
    display.height = height;
    return true;
}

void relayoutDisplay(const PresentLayout& layout) {
    display.layout = onScreen(layout);
    // Only the first set-up can fail (the 2.0 path's shader program).
    std::string reason;
    display.gl->setUp(display.layout, reason);
}

void finishDisplay() { display.gl->flush(); }

void displayScreen(std::string& connector, std::string& monitorName) {
    connector.clear();
    monitorName.clear();
    if (display.backend != nullptr && display.backend->screen != nullptr) {
        display.backend->screen(connector, monitorName);
    }
}

void restoreDisplayFromSignal() {
    // Every back end, not only the open one: a signal may come while one is
    // still opening.
    for (const DisplayBackend* backend : BACKENDS) {
        if (backend->restoreFromSignal != nullptr) backend->restoreFromSignal();
    }
}
