// The OpenGL ES 1.x context and window surface on a back end's EGL display.
#include "display/platform/egl_context.h"

#include <cstdio>

#include "display/egl_config_choice.h"

namespace {
constexpr EGLint MAX_EGL_CONFIGS = 32;

std::string eglErrorText(const char* call) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(call) + " failed (EGL error " + code + ")";
}

bool fail(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

// Index into configs of the chosen configuration, -1 when none qualifies.
int32_t chooseConfig(EGLDisplay display, EGLConfig* configs) {
    EGLint count = 0;
    if (!eglGetConfigs(display, configs, MAX_EGL_CONFIGS, &count)) count = 0;
    EglConfigTraits traits[MAX_EGL_CONFIGS];
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0, conformant = 0, surfaceType = 0, samples = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[i], EGL_CONFORMANT, &conformant);
        eglGetConfigAttrib(display, configs[i], EGL_SURFACE_TYPE, &surfaceType);
        eglGetConfigAttrib(display, configs[i], EGL_SAMPLE_BUFFERS, &samples);
        traits[i] = EglConfigTraits{red, conformant, surfaceType, samples};
    }
    return chooseEglConfig(traits, count);
}
}  // namespace

bool createEglContext(const DisplayBackend& backend, EglContext& egl, std::string& reason) {
    egl.display = backend.eglDisplay();
    if (egl.display == EGL_NO_DISPLAY) return fail(reason, eglErrorText("eglGetPlatformDisplay"));
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(egl.display, &major, &minor)) return fail(reason, eglErrorText("eglInitialize"));

    EGLConfig configs[MAX_EGL_CONFIGS];
    const int32_t chosen = chooseConfig(egl.display, configs);
    if (chosen < 0) {
        return fail(reason, "no EGL configuration with 8-bit red, OpenGL ES 1.x and window support");
    }
    const EGLConfig config = configs[chosen];

    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl.context == EGL_NO_CONTEXT) return fail(reason, eglErrorText("eglCreateContext"));

    // The window (or GBM surface) must be of the configuration's own visual,
    // or the window surface cannot be created on it.
    EGLint visualId = 0;
    eglGetConfigAttrib(egl.display, config, EGL_NATIVE_VISUAL_ID, &visualId);
    if (!backend.createWindow(visualId, egl.window, reason)) return false;

    egl.surface = eglCreateWindowSurface(egl.display, config, egl.window, nullptr);
    if (egl.surface == EGL_NO_SURFACE) return fail(reason, eglErrorText("eglCreateWindowSurface"));
    if (!eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context)) {
        return fail(reason, eglErrorText("eglMakeCurrent"));
    }
    if (backend.swapMustNotWait) eglSwapInterval(egl.display, 0);
    egl.config = config;
    return true;
}
