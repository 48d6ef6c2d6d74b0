// The display layer under EGL: a display server window or a DRM/KMS screen.
#include "display/platform/native_display.h"

#include "display/platform/kms_display.h"
#include "display/platform/x11_display.h"

namespace {
enum class Backend { None, X11, Kms };
Backend backend = Backend::None;
}  // namespace

bool openNativeDisplay(int32_t& width, int32_t& height, std::string& reason) {
    // A desktop session has a display server; a text console has none and
    // takes the screen over through mode setting.
    if (openX11Display(width, height)) {
        backend = Backend::X11;
        return true;
    }
    if (openKmsDisplay(width, height, reason)) {
        backend = Backend::Kms;
        return true;
    }
    return false;
}

EGLDisplay nativeEglDisplay() {
    switch (backend) {
        case Backend::X11: return x11EglDisplay();
        case Backend::Kms: return kmsEglDisplay();
        default: return EGL_NO_DISPLAY;
    }
}

bool createNativeWindow(EGLint nativeVisualId, EGLNativeWindowType& window, std::string& reason) {
    switch (backend) {
        case Backend::X11: return createX11Window(nativeVisualId, window, reason);
        case Backend::Kms: return createKmsSurface(nativeVisualId, window, reason);
        default: reason = "no display is open"; return false;
    }
}

bool afterBufferSwap(std::string& reason) {
    switch (backend) {
        case Backend::X11: processX11Events(); return true;
        case Backend::Kms: return kmsAfterSwap(reason);
        default: return true;
    }
}
