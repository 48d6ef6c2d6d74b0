// The display, the GL ES 1.x context, the fixed GL state and the screen texture.
#include "display/platform/display_setup.h"

#include <cstdio>

#include "base/screen_config.h"
#include "display/egl_config_choice.h"
#include "display/platform/native_display.h"
#include "display/screen_quad.h"

// Brings the display up in two calls: openDisplay finds its size and stores it in screenConfig,
// then setupDisplay builds the EGL context and window surface, sets the fixed GL state, swaps one
// cleared frame and creates the texture. The steps share displayState, and GL calls may only
// follow createGlContext, which makes the context current. A step that fails stores its reason
// through fail and returns false, which ends the set-up there.
DisplayState displayState{};
alignas(16) uint8_t textureImage[SCREEN_TEXTURE_SIZE * SCREEN_TEXTURE_SIZE * 4];

namespace {
constexpr EGLint MAX_EGL_CONFIGS = 32;
std::string failureReason;

bool fail(const std::string& reason) {
    failureReason = reason;
    return false;
}

// eglGetError reports on this thread's latest EGL call, so this must run before any other EGL call
// is made; a refused allocation reads 0x3003.
std::string eglErrorText(const char* call) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(call) + " failed (EGL error " + code + ")";
}
}  // namespace

const std::string& displayFailureReason() { return failureReason; }

bool openDisplay() {
    int32_t width = 0;
    int32_t height = 0;
    std::string reason;
    // The size goes to screenConfig only once the display has opened, so the zeros above are not
    // stored there on a failure.
    if (!openNativeDisplay(width, height, reason)) return fail(reason);
    screenConfig.displayWidth = width;
    screenConfig.displayHeight = height;
    return true;
}

bool createGlContext() {
    DisplayState& s = displayState;
    s.eglDisplay = nativeEglDisplay();
    if (s.eglDisplay == EGL_NO_DISPLAY) return fail(eglErrorText("eglGetPlatformDisplay"));
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(s.eglDisplay, &major, &minor)) return fail(eglErrorText("eglInitialize"));

    EGLConfig configs[MAX_EGL_CONFIGS];
    EGLint count = 0;
    // A failed query counts as no configurations, so the loop below is skipped. Of a longer list,
    // only the 32 that fit the array are considered.
    if (!eglGetConfigs(s.eglDisplay, configs, MAX_EGL_CONFIGS, &count)) count = 0;
    EglConfigTraits traits[MAX_EGL_CONFIGS];
    for (EGLint i = 0; i < count; ++i) {
        // An attribute whose query fails is left unwritten, so these zeros then stand for it.
        EGLint red = 0, conformant = 0, surfaceType = 0, samples = 0;
        eglGetConfigAttrib(s.eglDisplay, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(s.eglDisplay, configs[i], EGL_CONFORMANT, &conformant);
        eglGetConfigAttrib(s.eglDisplay, configs[i], EGL_SURFACE_TYPE, &surfaceType);
        eglGetConfigAttrib(s.eglDisplay, configs[i], EGL_SAMPLE_BUFFERS, &samples);
        traits[i] = EglConfigTraits{red, conformant, surfaceType, samples};
    }
    // traits[i] describes configs[i], so the index chosen from one is valid in the other.
    const int32_t chosen = chooseEglConfig(traits, count);
    if (chosen < 0) {
        return fail("no EGL configuration with 8-bit red, OpenGL ES 1.x and window support");
    }
    const EGLConfig config = configs[chosen];

    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    s.eglContext = eglCreateContext(s.eglDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (s.eglContext == EGL_NO_CONTEXT) return fail(eglErrorText("eglCreateContext"));

    // The window (or GBM surface) must be of the configuration's own visual,
    // or the window surface cannot be created on it.
    EGLint visualId = 0;
    eglGetConfigAttrib(s.eglDisplay, config, EGL_NATIVE_VISUAL_ID, &visualId);
    std::string reason;
    if (!createNativeWindow(visualId, s.nativeWindow, reason)) return fail(reason);

    s.eglSurface = eglCreateWindowSurface(s.eglDisplay, config, s.nativeWindow, nullptr);
    if (s.eglSurface == EGL_NO_SURFACE) return fail(eglErrorText("eglCreateWindowSurface"));
    if (!eglMakeCurrent(s.eglDisplay, s.eglSurface, s.eglSurface, s.eglContext)) {
        return fail(eglErrorText("eglMakeCurrent"));
    }
    s.eglConfig = config;
    return true;
}

void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    glMatrixMode(GL_PROJECTION);
    // glFrustumf multiplies the current matrix, so without the identity each call would compound
    // the projection set before it.
    glLoadIdentity();
    glFrustumf(left, right, bottom, top, zNear, zFar);
}

void setPerspective(float fovy, float aspect, float zNear, float zFar) {
    // The bounds are worked out for zNear, so the same zNear must go on to setFrustum or the field
    // of view changes.
    const FrustumBounds b = perspectiveBounds(fovy, aspect, zNear);
    setFrustum(b.left, b.right, b.bottom, b.top, zNear, zFar);
}

void createScreenTexture(GLuint& texture, int32_t size, const uint8_t* image) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter samples mipmaps. Only level 0 is uploaded here, so without this
    // line the texture would be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
}

bool swapDisplayBuffers() {
    eglSwapBuffers(displayState.eglDisplay, displayState.eglSurface);
    std::string reason;
    if (!afterBufferSwap(reason)) return fail(reason);
    return true;
}

bool setupDisplay(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                  int32_t areaHeight, int32_t renderWidth, int32_t renderHeight,
                  int32_t visibleRows) {
    DisplayState& s = displayState;
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.areaWidth = areaWidth;
    s.areaHeight = areaHeight;
    s.renderWidth = renderWidth;
    s.renderHeight = renderHeight;
    s.visibleRows = visibleRows;
    if (!createGlContext()) return false;

    const ViewportRect v = screenViewport(screenWidth, screenHeight, areaWidth, areaHeight);
    glViewport(v.x, v.y, v.width, v.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect is the picture area's, not the screen's: an area of 800 x 600 gives 1.333. The
    // casts keep the division from truncating that to 1.
    setPerspective(32.0f, static_cast<float>(areaWidth) / static_cast<float>(areaHeight), 0.1f,
                   2000.0f);
    // setFrustum leaves the projection matrix selected, so the model-view matrix has to be
    // selected before it is reset.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);

    // Dark blue around the picture and behind transparent texels.
    glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
    // Cleared before the first swap, so that the first buffer shown is dark blue and not undefined
    // content.
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glFlush();
    // The first swap also sets the display mode on a console screen.
    if (!swapDisplayBuffers()) return false;

    fillTextureImage(textureImage, SCREEN_TEXTURE_SIZE, 255);
    createScreenTexture(s.texture, SCREEN_TEXTURE_SIZE, textureImage);
    return true;
}
