// The console's text mode and the saved display mode, given back with calls
// that are safe inside a signal handler: at the normal exit and on a saved.
#include "display/platform/kms_mode_restore.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <xf86drm.h>

#include <atomic>
#include <cstring>

namespace {
// Filled before the descriptor that arms it is stored; read by the exit or
// by a signal handler on whichever thread the signal hit.
struct ModeRestore {
    std::atomic<int> consoleFd{-1};
    int textMode = KD_TEXT;
    std::atomic<int> drmFd{-1};
    drm_mode_crtc savedCrtc{};
    uint32_t connectorId = 0;
};
ModeRestore saved;

const char SHOW_CURSOR[] = "\033[?25h";
}  // namespace

void armConsoleRestore(int consoleFd, int textMode) {
    saved.textMode = textMode;
    saved.consoleFd.store(consoleFd);
}

void armCrtcRestore(int drmFd, const drmModeCrtc& crtc, uint32_t connectorId) {
    // The request drmModeSetCrtc would make, written out now; a CRTC that
    // was off is switched off again.
    drm_mode_crtc& request = saved.savedCrtc;
    std::memset(&request, 0, sizeof request);
    request.crtc_id = crtc.crtc_id;
    if (crtc.mode_valid) {
        saved.connectorId = connectorId;
        request.set_connectors_ptr = reinterpret_cast<uintptr_t>(&saved.connectorId);
        request.count_connectors = 1;
        request.fb_id = crtc.buffer_id;
        request.x = crtc.x;
        request.y = crtc.y;
        static_assert(sizeof request.mode == sizeof crtc.mode, "kernel and library mode records differ");
        std::memcpy(&request.mode, &crtc.mode, sizeof request.mode);
        request.mode_valid = 1;
    }
    saved.drmFd.store(drmFd);
}

void restoreSavedModes() {
    const int drmFd = saved.drmFd.exchange(-1);
    if (drmFd >= 0) ioctl(drmFd, DRM_IOCTL_MODE_SETCRTC, &saved.savedCrtc);
    const int consoleFd = saved.consoleFd.exchange(-1);
    if (consoleFd >= 0) {
        ioctl(consoleFd, KDSETMODE, saved.textMode);
        const ssize_t ignored = write(consoleFd, SHOW_CURSOR, sizeof SHOW_CURSOR - 1);
        (void)ignored;
    }
}
