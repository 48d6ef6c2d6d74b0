// Console back end: DRM/KMS mode setting with a GBM surface and page flips.
#pragma once
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>
#include <string>

// Takes over the first DRM card that has a connected screen, in its
// preferred mode. False with a one-line reason otherwise.
bool openKmsDisplay(int32_t& width, int32_t& height, std::string& reason);
EGLDisplay kmsEglDisplay();
bool createKmsSurface(EGLint visualId, EGLNativeWindowType& window, std::string& reason);
// Shows the buffer just swapped by a page flip (a mode set the first time).
void kmsAfterSwap();
