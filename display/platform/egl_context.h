// The OpenGL ES 1.x context and window surface on a back end's EGL display.
#pragma once
#include <EGL/egl.h>

#include <string>

#include "display/platform/display_backend.h"

struct EglContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLNativeWindowType window{};
};

// Initializes EGL on the back end's display, chooses the configuration,
// creates the context and the back end's window with its surface, and makes
// them current. False with a one-line reason naming the step that failed.
bool createEglContext(const DisplayBackend& backend, EglContext& egl, std::string& reason);
