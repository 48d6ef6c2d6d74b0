// The console's text mode and the saved display mode, given back from inside
// a fatal signal's handler.
#include "display/platform/kms_crash_restore.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <xf86drm.h>

#include <atomic>
#include <cstring>

namespace {
// Filled before the descriptor that arms it is stored, read by the handler
// on whichever thread the signal hit.
struct CrashRestore {
    std::atomic<int> consoleFd{-1};
    int textMode = KD_TEXT;
    std::atomic<int> drmFd{-1};
    drm_mode_crtc savedCrtc{};
    uint32_t connectorId = 0;
};
CrashRestore crash;

const char SHOW_CURSOR[] = "\033[?25h";
}  // namespace

void armConsoleCrashRestore(int consoleFd, int textMode) {
    crash.textMode = textMode;
    crash.consoleFd.store(consoleFd);
}

void armCrtcCrashRestore(int drmFd, const drmModeCrtc& saved, uint32_t connectorId) {
    // The request drmModeSetCrtc would make, written out now.
    drm_mode_crtc& request = crash.savedCrtc;
    std::memset(&request, 0, sizeof request);
    request.crtc_id = saved.crtc_id;
    if (saved.mode_valid) {
        crash.connectorId = connectorId;
        request.set_connectors_ptr = reinterpret_cast<uintptr_t>(&crash.connectorId);
        request.count_connectors = 1;
        request.fb_id = saved.buffer_id;
        request.x = saved.x;
        request.y = saved.y;
        static_assert(sizeof request.mode == sizeof saved.mode, "kernel and library mode records differ");
        std::memcpy(&request.mode, &saved.mode, sizeof request.mode);
        request.mode_valid = 1;
    }
    crash.drmFd.store(drmFd);
}

void disarmCrashRestore() {
    crash.drmFd.store(-1);
    crash.consoleFd.store(-1);
}

void restoreKmsFromSignal() {
    const int drmFd = crash.drmFd.exchange(-1);
    if (drmFd >= 0) ioctl(drmFd, DRM_IOCTL_MODE_SETCRTC, &crash.savedCrtc);
    const int consoleFd = crash.consoleFd.exchange(-1);
    if (consoleFd >= 0) {
        ioctl(consoleFd, KDSETMODE, crash.textMode);
        const ssize_t ignored = write(consoleFd, SHOW_CURSOR, sizeof SHOW_CURSOR - 1);
        (void)ignored;
    }
}
