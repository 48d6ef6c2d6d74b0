// The OpenGL ES context (1.x, else 2.0) and window surface on a back end's EGL display.
#include "display/platform/egl_context.h"

#include <cstdio>
#include <cstdlib>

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
int32_t chooseConfig(EGLDisplay display, EGLConfig* configs, int32_t conformantBit) {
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
    return chooseEglConfig(traits, count, conformantBit);
}

const char* versionNames(const GlesVersions& tried) {
    if (tried.count == 2) return "OpenGL ES 1.x or 2.0";
    return tried.versions[0] == 1 ? "OpenGL ES 1.x" : "OpenGL ES 2.0";
}

// A context of the first version tried that has a configuration and whose
// context the driver makes; the reason is the last version's.
bool createContext(EglContext& egl, std::string& reason) {
    const GlesVersions tried = glesVersionsToTry(std::getenv("CATHODE_GLES"));
    eglBindAPI(EGL_OPENGL_ES_API);
    reason = std::string("no EGL configuration with 8-bit red, ") + versionNames(tried) +
             " and window support";
    EGLConfig configs[MAX_EGL_CONFIGS];
    for (int32_t i = 0; i < tried.count; ++i) {
        const int32_t version = tried.versions[i];
        const int32_t chosen = chooseConfig(
            egl.display, configs, version == 1 ? CONFORMANT_OPENGL_ES1_BIT : CONFORMANT_OPENGL_ES2_BIT);
        if (chosen < 0) continue;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
        egl.context = eglCreateContext(egl.display, configs[chosen], EGL_NO_CONTEXT, contextAttributes);
        if (egl.context == EGL_NO_CONTEXT) {
            // Debian 13's Mesa, for one, has configurations conformant to
            // 1.x but refuses such contexts (EGL_BAD_ALLOC).
            reason = eglErrorText("eglCreateContext");
            continue;
        }
        egl.config = configs[chosen];
        egl.glesVersion = version;
        return true;
    }
    return false;
}
}  // namespace

bool createEglContext(const DisplayBackend& backend, EglContext& egl, std::string& reason) {
    egl.display = backend.eglDisplay();
    if (egl.display == EGL_NO_DISPLAY) return fail(reason, eglErrorText("eglGetPlatformDisplay"));
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(egl.display, &major, &minor)) return fail(reason, eglErrorText("eglInitialize"));

    if (!createContext(egl, reason)) return false;
    const EGLConfig config = egl.config;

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
    return true;
}
