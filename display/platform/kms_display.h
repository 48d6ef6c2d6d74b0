// Console back end: DRM/KMS mode setting with a GBM surface and page flips.
#pragma once
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>
#include <string>

// Takes over the first DRM card that has a connected screen, in its
// preferred mode, and puts the text console into graphics mode; both are
// given back at exit. False with a one-line reason otherwise.
bool openKmsDisplay(int32_t& width, int32_t& height, std::string& reason);
EGLDisplay kmsEglDisplay();
bool createKmsSurface(EGLint visualId, EGLNativeWindowType& window, std::string& reason);
// Shows the buffer just swapped: a mode set the first time, a page flip
// after that. False (with a reason) when the first mode set fails.
bool kmsAfterSwap(std::string& reason);
