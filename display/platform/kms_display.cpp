// Console back end: DRM/KMS mode setting with a GBM surface and page flips.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fcntl.h>
#include <gbm.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/edid_monitor_name.h"
#include "display/kms_failure_reason.h"
#include "display/kms_output_choice.h"
#include "display/kms_rotation_choice.h"
#include "display/page_flip_state.h"
#include "display/platform/display_backend.h"
#include "display/platform/kms_mode_restore.h"

namespace {
constexpr int MAX_CARD_NODES = 16;
constexpr int FLIP_WAIT_MS = 1000;

struct KmsState {
    int fd = -1;
    std::string cardPath;
    uint32_t connectorId = 0;
    std::string connectorName;  // as the kernel names it: "HDMI-A-1", "DSI-1", ...
    std::string monitorName;    // from the screen's EDID, if it has one
    uint32_t crtcId = 0;
    drmModeModeInfo mode{};
    bool keepsMode = false;  // the mode is the one the console shows
    ScreenRotation rotation = ScreenRotation::Upright;
    drmModeCrtc* savedCrtc = nullptr;
    gbm_device* gbm = nullptr;
    gbm_surface* surface = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    bool modeSet = false;
    PageFlipState flips;  // of gbm_bo buffers
    int consoleFd = -1;
    int consoleMode = KD_TEXT;
    struct sigaction savedStopAction {};
};
KmsState kms;

std::string cardNodePath(int index) { return "/dev/dri/card" + std::to_string(index); }

KmsConnection connectionOf(drmModeConnection state) {
    switch (state) {
        case DRM_MODE_CONNECTED: return KmsConnection::Connected;
        case DRM_MODE_DISCONNECTED: return KmsConnection::Disconnected;
        default: return KmsConnection::Unknown;
    }
}

KmsMode modeRecord(const drmModeModeInfo& info) {
    return KmsMode{info.hdisplay,
                   info.vdisplay,
                   info.vrefresh,
                   (info.type & DRM_MODE_TYPE_PREFERRED) != 0,
                   KmsTimings{info.clock, info.hsync_start, info.hsync_end, info.htotal,
                              info.vsync_start, info.vsync_end, info.vtotal, info.flags}};
}

// Connector and mode records of one card, as the choice reads them.
KmsCard describeCard(int fd, std::vector<drmModeConnector*>& connectors) {
    KmsCard card{false, {}, {}};
    drmModeRes* resources = drmModeGetResources(fd);
    if (resources == nullptr) return card;  // a render-only node
    card.opened = true;
    for (int i = 0; i < resources->count_crtcs; ++i) card.crtcIds.push_back(resources->crtcs[i]);
    for (int i = 0; i < resources->count_connectors; ++i) {
        drmModeConnector* c = drmModeGetConnector(fd, resources->connectors[i]);
        if (c == nullptr) continue;
        connectors.push_back(c);
        KmsConnector record{c->connector_id, connectionOf(c->connection), 0, 0, {}};
        if (c->encoder_id != 0) {
            if (drmModeEncoder* e = drmModeGetEncoder(fd, c->encoder_id)) {
                record.currentCrtcId = e->crtc_id;
                drmModeFreeEncoder(e);
            }
        }
        if (record.currentCrtcId != 0) {
            if (drmModeCrtc* crtc = drmModeGetCrtc(fd, record.currentCrtcId)) {
                record.hasCurrentMode = crtc->mode_valid != 0;
                record.currentMode = modeRecord(crtc->mode);
                drmModeFreeCrtc(crtc);
            }
        }
        for (int k = 0; k < c->count_encoders; ++k) {
            if (drmModeEncoder* e = drmModeGetEncoder(fd, c->encoders[k])) {
                record.possibleCrtcs |= e->possible_crtcs;
                drmModeFreeEncoder(e);
            }
        }
        for (int m = 0; m < c->count_modes; ++m) record.modes.push_back(modeRecord(c->modes[m]));
        card.connectors.push_back(record);
    }
    drmModeFreeResources(resources);
    return card;
}

// The text console this program runs on: standard input when it is one,
// else the controlling terminal, else the current virtual terminal.
int openConsole() {
    int mode = 0;
    if (ioctl(STDIN_FILENO, KDGETMODE, &mode) == 0) return dup(STDIN_FILENO);
    const char* const candidates[] = {"/dev/tty", "/dev/tty0"};
    for (const char* path : candidates) {
        const int fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        if (ioctl(fd, KDGETMODE, &mode) == 0) return fd;
        close(fd);
    }
    return -1;
}

void writeToConsole(const char* text) {
    if (kms.consoleFd < 0) return;
    const ssize_t ignored = write(kms.consoleFd, text, std::strlen(text));
    (void)ignored;
}

// The mode the console goes back to: text, unless it was in some other
// mode than graphics before.
int consoleModeToRestore() { return kms.consoleMode == KD_GRAPHICS ? KD_TEXT : kms.consoleMode; }

// Graphics mode stops the console from drawing its text and cursor over the
// picture (and from repainting the screen when it scrolls). A stop request
// (Ctrl+Z on a keyboard not grabbed) would leave the screen in that mode
// with nobody drawing it: it is ignored until the console is given back.
void takeConsole() {
    kms.consoleFd = openConsole();
    if (kms.consoleFd < 0) return;
    if (ioctl(kms.consoleFd, KDGETMODE, &kms.consoleMode) != 0) kms.consoleMode = KD_TEXT;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTSTP, &ignore, &kms.savedStopAction);
    armConsoleRestore(kms.consoleFd, consoleModeToRestore());
    writeToConsole("\033[?25l");
    ioctl(kms.consoleFd, KDSETMODE, KD_GRAPHICS);
}

void releaseBuffers(const FlipReleases& released) {
    for (int i = 0; i < released.count; ++i) {
        gbm_surface_release_buffer(kms.surface, static_cast<gbm_bo*>(released.buffers[i]));
    }
}

// Each flip carries its buffer as user data, so the event names it.
void pageFlipDone(int, unsigned, unsigned, unsigned, void* buffer) {
    releaseBuffers(pageFlipCompleted(kms.flips, buffer));
}

// Reads the completion event of the queued flip. The flip that follows
// would fail with EBUSY before it, and an unread event stalls the frames.
void waitForPendingFlip() {
    drmEventContext events{};
    events.version = 2;
    events.page_flip_handler = pageFlipDone;
    while (kms.flips.pending != nullptr) {
        pollfd p{kms.fd, POLLIN, 0};
        const int ready = poll(&p, 1, FLIP_WAIT_MS);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // No event within a second: the buffer stays locked while it
            // may still be scanned out, and a late event is recognised.
            pageFlipTimedOut(kms.flips);
            return;
        }
        drmHandleEvent(kms.fd, &events);
    }
}

// The saved CRTC once the last flip is done, then the console's mode.
void restoreConsoleAndCrtc() {
    if (kms.fd >= 0) waitForPendingFlip();
    restoreSavedModes();
    if (kms.consoleFd >= 0) {
        close(kms.consoleFd);
        kms.consoleFd = -1;
        sigaction(SIGTSTP, &kms.savedStopAction, nullptr);
    }
}

void destroyFramebuffer(gbm_bo* bo, void* data) {
    const uint32_t fb = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    if (fb != 0) drmModeRmFB(gbm_device_get_fd(gbm_bo_get_device(bo)), fb);
}

// The screen shows no alpha, and the primary planes of some drivers (the
// virtual GPU's) list only the X form of a format: a framebuffer with alpha
// is then refused when the mode is set. Same layout, alpha bits ignored.
uint32_t scanoutFormat(uint32_t format) {
    switch (format) {
        case GBM_FORMAT_ARGB8888: return GBM_FORMAT_XRGB8888;
        case GBM_FORMAT_ABGR8888: return GBM_FORMAT_XBGR8888;
        case GBM_FORMAT_RGBA8888: return GBM_FORMAT_RGBX8888;
        case GBM_FORMAT_BGRA8888: return GBM_FORMAT_BGRX8888;
        default: return format;
    }
}

// The scan-out framebuffer of a GBM buffer, made once per buffer.
uint32_t framebufferFor(gbm_bo* bo) {
    if (void* data = gbm_bo_get_user_data(bo)) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    }
    const uint32_t width = gbm_bo_get_width(bo);
    const uint32_t height = gbm_bo_get_height(bo);
    const uint32_t handles[4] = {gbm_bo_get_handle(bo).u32, 0, 0, 0};
    const uint32_t pitches[4] = {gbm_bo_get_stride(bo), 0, 0, 0};
    const uint32_t offsets[4] = {0, 0, 0, 0};
    uint32_t fb = 0;
    if (drmModeAddFB2(kms.fd, width, height, scanoutFormat(gbm_bo_get_format(bo)), handles, pitches,
                      offsets, &fb, 0) != 0) {
        // Older drivers take only the depth/bpp form (32-bit XRGB layout).
        if (drmModeAddFB(kms.fd, width, height, 24, 32, pitches[0], handles[0], &fb) != 0) fb = 0;
    }
    if (fb != 0) gbm_bo_set_user_data(bo, reinterpret_cast<void*>(static_cast<uintptr_t>(fb)),
                                      destroyFramebuffer);
    return fb;
}

std::string errnoText(int error) { return std::strerror(error); }

// The DRI loader names on standard error every driver it tries and cannot
// load before the one it settles on (on a virtual display it tries the
// kernel driver's name and zink before the software renderer), between the
// program's own console lines. Only the outcome matters here, and a failure
// is reported by its own reason.
gbm_device* createGbmDeviceQuietly(int fd) {
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    gbm_device* device = gbm_create_device(fd);
    const int error = errno;
    if (savedStderr >= 0 && devNull >= 0) dup2(savedStderr, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
    if (savedStderr >= 0) close(savedStderr);
    errno = error;
    return device;
}

std::string connectorName(const drmModeConnector& c) {
    const char* type = drmModeGetConnectorTypeName(c.connector_type);
    return std::string(type != nullptr ? type : "Unknown") + "-" + std::to_string(c.connector_type_id);
}

// The current value of a mode object's property, with the property's record
// (freed by the caller); nullptr when the object has no such property.
drmModePropertyRes* findProperty(int fd, uint32_t objectId, uint32_t objectType, const char* name,
                                 uint64_t& value) {
    drmModeObjectProperties* props = drmModeObjectGetProperties(fd, objectId, objectType);
    drmModePropertyRes* found = nullptr;
    for (uint32_t i = 0; props != nullptr && i < props->count_props && found == nullptr; ++i) {
        drmModePropertyRes* p = drmModeGetProperty(fd, props->props[i]);
        if (p == nullptr) continue;
        if (std::strcmp(p->name, name) == 0) {
            found = p;
            value = props->prop_values[i];
        } else {
            drmModeFreeProperty(p);
        }
    }
    if (props != nullptr) drmModeFreeObjectProperties(props);
    return found;
}

// The name of the current value of an enum property, or "".
std::string enumPropertyValue(int fd, uint32_t objectId, uint32_t objectType, const char* name) {
    std::string text;
    uint64_t value = 0;
    drmModePropertyRes* p = findProperty(fd, objectId, objectType, name, value);
    if (p == nullptr) return text;
    for (int e = 0; e < p->count_enums; ++e) {
        if (p->enums[e].value == value) text = p->enums[e].name;
    }
    drmModeFreeProperty(p);
    return text;
}

// The turn the CRTC's primary plane makes in hardware now (the kernel's
// console may have set it), in degrees; 0 where planes cannot turn. A mode
// set of ours keeps the plane's state, so that turn stays.
int32_t primaryPlaneDegrees(int fd, uint32_t crtcId) {
    int32_t degrees = 0;
    if (drmSetClientCap(fd, DRM_CLIENT_CAP_UNIVERSAL_PLANES, 1) != 0) return degrees;
    drmModePlaneRes* planes = drmModeGetPlaneResources(fd);
    if (planes == nullptr) return degrees;
    for (uint32_t i = 0; i < planes->count_planes; ++i) {
        drmModePlane* plane = drmModeGetPlane(fd, planes->planes[i]);
        if (plane == nullptr) continue;
        uint64_t bits = 0;
        if (plane->crtc_id == crtcId &&
            enumPropertyValue(fd, plane->plane_id, DRM_MODE_OBJECT_PLANE, "type") == "Primary") {
            if (drmModePropertyRes* p =
                    findProperty(fd, plane->plane_id, DRM_MODE_OBJECT_PLANE, "rotation", bits)) {
                degrees = planeRotationDegrees(bits);
                drmModeFreeProperty(p);
            }
        }
        drmModeFreePlane(plane);
    }
    drmModeFreePlaneResources(planes);
    return degrees;
}

// The name in the EDID the connector holds of its screen.
std::string connectorMonitorName(int fd, uint32_t connectorId) {
    std::string name;
    uint64_t blobId = 0;
    drmModePropertyRes* p = findProperty(fd, connectorId, DRM_MODE_OBJECT_CONNECTOR, "EDID", blobId);
    if (p == nullptr) return name;
    if ((p->flags & DRM_MODE_PROP_BLOB) && blobId != 0) {
        if (drmModePropertyBlobRes* blob = drmModeGetPropertyBlob(fd, static_cast<uint32_t>(blobId))) {
            name = edidMonitorName(static_cast<const uint8_t*>(blob->data), blob->length);
            drmModeFreePropertyBlob(blob);
        }
    }
    drmModeFreeProperty(p);
    return name;
}

std::string kernelCommandLine() {
    std::ifstream in("/proc/cmdline");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes over the first DRM card that has a connected screen (else one that
// may have one), in the mode its console shows or else its preferred mode,
// and puts the text console into graphics mode; both are given back at exit.
bool openKmsDisplay(KeySink, int32_t& width, int32_t& height, std::string& reason) {
    std::vector<KmsCard> cards;
    std::vector<int> fds;
    std::vector<std::vector<drmModeConnector*>> connectors;
    KmsScanOutcome scan;
    for (int i = 0; i < MAX_CARD_NODES; ++i) {
        const std::string path = cardNodePath(i);
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        // Short of descriptors, open fails so before it looks at the path.
        const bool exhausted = fd < 0 && (errno == EMFILE || errno == ENFILE);
        if (exhausted && scan.exhaustedPath.empty()) {
            scan.exhaustedPath = path;
            scan.systemExhausted = errno == ENFILE;
        }
        if (fd < 0 && (errno == ENOENT || exhausted)) {
            cards.push_back(KmsCard{false, {}, {}});
            fds.push_back(-1);
            connectors.emplace_back();
            continue;
        }
        scan.anyNode = true;
        if (fd < 0) {
            if ((errno == EACCES || errno == EPERM) && scan.deniedPath.empty()) scan.deniedPath = path;
            cards.push_back(KmsCard{false, {}, {}});
            fds.push_back(-1);
            connectors.emplace_back();
            continue;
        }
        connectors.emplace_back();
        cards.push_back(describeCard(fd, connectors.back()));
        fds.push_back(fd);
    }

    const KmsOutputChoice choice = chooseKmsOutput(cards);
    if (choice.card >= 0) {
        kms.fd = fds[choice.card];
        kms.cardPath = cardNodePath(choice.card);
        drmModeConnector* c = connectors[choice.card][choice.connector];
        kms.connectorId = c->connector_id;
        kms.connectorName = connectorName(*c);
        kms.monitorName = connectorMonitorName(kms.fd, c->connector_id);
        kms.mode = c->modes[choice.mode];
        kms.crtcId = choice.crtcId;
        kms.keepsMode = choice.keepsCurrentMode;
        kms.rotation = pictureRotation(
            panelOrientationDegrees(enumPropertyValue(kms.fd, c->connector_id,
                                                      DRM_MODE_OBJECT_CONNECTOR, "panel orientation")),
            cmdlineRotationDegrees(kernelCommandLine(), kms.connectorName),
            primaryPlaneDegrees(kms.fd, kms.crtcId));
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        for (drmModeConnector* c : connectors[i]) drmModeFreeConnector(c);
        if (fds[i] >= 0 && fds[i] != kms.fd) close(fds[i]);
    }

    if (choice.card < 0) {
        reason = kmsNoOutputReason(scan);
        return false;
    }

    // The first program to open a card is its master; a running desktop
    // already is, and then mode setting is refused.
    if (!drmIsMaster(kms.fd) && drmSetMaster(kms.fd) != 0) {
        reason = kms.cardPath + " is in use by another program (is a desktop running? then start "
                 "the demo from inside it)";
        close(kms.fd);
        kms.fd = -1;
        return false;
    }

    kms.gbm = createGbmDeviceQuietly(kms.fd);
    if (kms.gbm == nullptr) {
        reason = "cannot create a GBM device on " + kms.cardPath + ": " + errnoText(errno);
        return false;
    }
    kms.eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_GBM_KHR, kms.gbm, nullptr);
    kms.savedCrtc = drmModeGetCrtc(kms.fd, kms.crtcId);
    // The console's own record of its mode, so that the first frame is
    // shown in exactly the mode the screen already has.
    if (kms.keepsMode && kms.savedCrtc != nullptr && kms.savedCrtc->mode_valid) {
        kms.mode = kms.savedCrtc->mode;
    }
    takeConsole();
    std::atexit(restoreConsoleAndCrtc);

    width = kms.mode.hdisplay;
    height = kms.mode.vdisplay;
    turnedSize(kms.rotation, width, height);
    return true;
}

ScreenRotation kmsRotation() { return kms.rotation; }

void kmsScreen(std::string& connector, std::string& monitorName) {
    connector = kms.connectorName;
    monitorName = kms.monitorName;
}

EGLDisplay kmsEglDisplay() { return kms.eglDisplay; }

bool createKmsSurface(EGLint visualId, EGLNativeWindowType& window, std::string& reason) {
    // The configuration's native visual is a GBM format; 0 means it has none.
    const uint32_t format = visualId != 0 ? static_cast<uint32_t>(visualId) : GBM_FORMAT_XRGB8888;
    kms.surface = gbm_surface_create(kms.gbm, kms.mode.hdisplay, kms.mode.vdisplay, format,
                                     GBM_BO_USE_SCANOUT | GBM_BO_USE_RENDERING);
    if (kms.surface == nullptr) {
        reason = "cannot create a GBM surface of " + std::to_string(kms.mode.hdisplay) + "x" +
                 std::to_string(kms.mode.vdisplay) + " on " + kms.cardPath;
        return false;
    }
    window = reinterpret_cast<EGLNativeWindowType>(kms.surface);
    return true;
}

// Shows the buffer just swapped: a mode set the first time, a page flip
// after that. False when the first mode set fails. Where the console's own
// mode is kept, the first set gives the same mode with the demo's
// framebuffer: the kernel sees no mode change and only swaps the scanned-out
// buffer (no resync of the screen); the restore at the end does the same
// with the console's framebuffer.
bool kmsAfterSwap(std::string& reason) {
    gbm_bo* bo = gbm_surface_lock_front_buffer(kms.surface);
    if (bo == nullptr) return true;
    const uint32_t fb = framebufferFor(bo);
    if (fb == 0) {
        gbm_surface_release_buffer(kms.surface, bo);
        if (kms.modeSet) return true;
        reason = "cannot make a scan-out buffer on " + kms.cardPath + ": " + errnoText(errno);
        return false;
    }
    if (!kms.modeSet) {
        if (drmModeSetCrtc(kms.fd, kms.crtcId, fb, 0, 0, &kms.connectorId, 1, &kms.mode) != 0) {
            const int error = errno;
            gbm_surface_release_buffer(kms.surface, bo);
            reason = "cannot set the display mode on " + kms.cardPath + ": " + errnoText(error);
            return false;
        }
        kms.modeSet = true;
        if (kms.savedCrtc != nullptr) armCrtcRestore(kms.fd, *kms.savedCrtc, kms.connectorId);
        releaseBuffers(pageShownByModeSet(kms.flips, bo));
        return true;
    }
    waitForPendingFlip();
    if (drmModePageFlip(kms.fd, kms.crtcId, fb, DRM_MODE_PAGE_FLIP_EVENT, bo) == 0) {
        releaseBuffers(pageFlipQueued(kms.flips, bo));
    } else {
        releaseBuffers(pageFlipRefused(kms.flips, bo));  // this frame is not shown
    }
    return true;
}
}  // namespace

const DisplayBackend KMS_DISPLAY_BACKEND{openKmsDisplay, kmsEglDisplay, createKmsSurface,
                                         kmsAfterSwap, false, restoreSavedModes,
                                         nullptr, nullptr, kmsRotation, kmsScreen};
