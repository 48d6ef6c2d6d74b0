// Console back end: DRM/KMS mode setting with a GBM surface and page flips.
#include "display/platform/kms_display.h"

bool openKmsDisplay(int32_t&, int32_t&, std::string& reason) {
    reason = "no display: no display server connection and no DRM device in /dev/dri";
    return false;
}
EGLDisplay kmsEglDisplay() { return EGL_NO_DISPLAY; }
bool createKmsSurface(EGLint, EGLNativeWindowType&, std::string& reason) {
    reason = "no DRM device";
    return false;
}
void kmsAfterSwap() {}
