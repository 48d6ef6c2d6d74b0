// The display layer under EGL: a display server window or a DRM/KMS screen.
#pragma once
#include <EGL/egl.h>

#include <cstdint>
#include <string>

// Opens the first back end that works: a display server when a connection
// opens, else the first DRM card with a connected screen. Gives the screen
// size, or false with a one-line reason for the user.
bool openNativeDisplay(int32_t& width, int32_t& height, std::string& reason);

// The EGL display of the opened back end (EGL_NO_DISPLAY when none).
EGLDisplay nativeEglDisplay();

// Creates the full-screen native window (X11 window or GBM surface) in the
// native visual of the chosen EGL configuration.
bool createNativeWindow(EGLint nativeVisualId, EGLNativeWindowType& window, std::string& reason);

// Work due after every buffer swap: window events or the page flip. False
// (with a reason) when the swapped buffer cannot be shown at all.
bool afterBufferSwap(std::string& reason);
