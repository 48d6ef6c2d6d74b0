// One display back end under EGL: a display server window or a console screen.
#pragma once
#include <EGL/egl.h>

#include <cstdint>
#include <string>

#include "display/key_sink.h"
#include "display/screen_quad.h"

struct DisplayBackend {
    // Connects and gives the full-screen size; false with a one-line reason.
    // A back end with a window hands the keys pressed in it to keys.
    bool (*open)(KeySink keys, int32_t& width, int32_t& height, std::string& reason);
    // The EGL display of the open connection.
    EGLDisplay (*eglDisplay)();
    // Creates the full-screen native window in the native visual of the
    // chosen EGL configuration.
    bool (*createWindow)(EGLint nativeVisualId, EGLNativeWindowType& window, std::string& reason);
    // Work due after every buffer swap: window events or the page flip.
    // False (with a reason) when the swapped buffer cannot be shown at all.
    bool (*afterSwap)(std::string& reason);
    // True where a swap could wait for the compositor without end (a hidden
    // window gets no frame callbacks): swaps are then made not to wait.
    bool swapMustNotWait;
    // Gives back what the back end took over (console mode, display mode)
    // from inside a fatal signal's handler: async-signal-safe calls only.
    // Does nothing when it took nothing; nullptr when nothing needs it.
    void (*restoreFromSignal)();
    // Checked before every buffer swap: false when the connection is known
    // to be broken, so that no swap starts on it (the back end has then
    // asked for the end of the show). nullptr where a swap on a broken
    // connection returns by itself.
    bool (*canSwap)();
    // True once after the window took another size (the compositor or the
    // window manager resized it during the show), with that size in
    // pixels: the frames after it are drawn at that size. nullptr where the
    // size never changes.
    bool (*resized)(int32_t& width, int32_t& height);
    // How the picture must be turned on the opened screen; nullptr: never.
    ScreenRotation (*rotation)() = nullptr;
    // The connector the picture is on ("HDMI-A-1") and its screen's name;
    // nullptr where the back end does not know them.
    void (*screen)(std::string& connector, std::string& monitorName) = nullptr;
};

extern const DisplayBackend WAYLAND_DISPLAY_BACKEND;
extern const DisplayBackend X11_DISPLAY_BACKEND;
extern const DisplayBackend KMS_DISPLAY_BACKEND;
