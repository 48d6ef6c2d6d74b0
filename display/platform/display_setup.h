// The display, the GL ES 1.x context, the fixed GL state and the screen texture.
#pragma once
#include <EGL/egl.h>
#include <GLES/gl.h>

#include <cstdint>
#include <string>

#include "display/frame_convert.h"

// Everything the presentation needs, owned by the main thread.
struct DisplayState {
    EGLNativeWindowType nativeWindow;
    EGLDisplay eglDisplay;
    EGLContext eglContext;
    EGLSurface eglSurface;
    EGLConfig eglConfig;
    int32_t areaWidth, areaHeight;
    float quadColours[16];
    int32_t screenWidth, screenHeight;
    int16_t quadVertices[8];
    float quadTexCoords[8];
    int32_t renderWidth, renderHeight, visibleRows;
    GLuint texture;
};
extern DisplayState displayState;

// 512 x 512 texels of R, G, B, A bytes, top row first.
extern uint8_t textureImage[SCREEN_TEXTURE_SIZE * SCREEN_TEXTURE_SIZE * 4];

// Opens the full-screen display and writes displayWidth and displayHeight
// of screenConfig.
bool openDisplay();
// Stores the sizes, creates the GL context, sets viewport, projection and
// state, clears to dark blue and creates the screen texture.
bool setupDisplay(int32_t screenWidth, int32_t screenHeight, int32_t areaWidth,
                  int32_t areaHeight, int32_t renderWidth, int32_t renderHeight,
                  int32_t visibleRows);
bool createGlContext();
void setPerspective(float fovy, float aspect, float zNear, float zFar);
void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
void createScreenTexture(GLuint& texture, int32_t size, const uint8_t* image);
// eglSwapBuffers, then what the display back end must do after it; false
// when the back end cannot show the buffer (the first mode set failed).
bool swapDisplayBuffers();

// One line saying why openDisplay or setupDisplay failed.
const std::string& displayFailureReason();
