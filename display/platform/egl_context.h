// The OpenGL ES context (1.x, else 2.0) and window surface on a back end's EGL display.
#pragma once
#include <EGL/egl.h>

#include <cstdint>
#include <string>

#include "display/platform/display_backend.h"

struct EglContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLNativeWindowType window{};
    int32_t glesVersion = 0;  // major version of the context: 1 or 2
};

// Initializes EGL on the back end's display, makes an OpenGL ES context of
// the first version in glesVersionsToTry that the display offers (each with
// its own configuration choice), creates the back end's window with its
// surface, and makes them current. False with a one-line reason naming the
// step that failed.
bool createEglContext(const DisplayBackend& backend, EglContext& egl, std::string& reason);
