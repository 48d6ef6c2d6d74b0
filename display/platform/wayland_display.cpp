// Wayland back end: one full-screen xdg-shell toplevel drawn through EGL, at
// the output's pixels also at fractional scales, activated with the token
// the launching desktop gave, and keeping the screen from blanking.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-egl.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/quit_flag.h"
#include "display/platform/display_backend.h"
#include "display/wayland_surface_size.h"
#include "display/wayland_key_map.h"
#include "fractional-scale-v1-client-protocol.h"
#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {
constexpr int MAX_OUTPUTS = 8;
constexpr int CONFIGURE_WAIT_MS = 5000;
// How long a compositor that accepted the connection may take to list its
// globals and their first events; one that does not answer (stopped, or a
// socket nobody serves) is then given up for the next back end.
constexpr int GLOBALS_WAIT_MS = 5000;
// Longest single wait for events: a stop request delivered to another
// thread does not interrupt this one's poll, so it is looked at this often.
constexpr int STOP_LOOK_MS = 50;
// How long a compositor may take to give the mapped window its size.
constexpr int SIZE_WAIT_MS = 2000;
// Buffer scale came with wl_surface version 3.
constexpr uint32_t SURFACE_SCALE_VERSION = 3;
static_assert(KEYSYM_ESCAPE == XKB_KEY_Escape, "escape's keysym");

struct WaylandState {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    uint32_t compositorVersion = 0;
    xdg_wm_base* wmBase = nullptr;
    wl_shm* shm = nullptr;
    wl_buffer* placeholder = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkbContext = nullptr;
    xkb_keymap* keymap = nullptr;     // the keyboard's, while it has one that compiles
    xkb_state* keymapState = nullptr;  // of keymap: its modifiers and group
    wl_pointer* pointer = nullptr;
    wl_output* outputProxies[MAX_OUTPUTS] = {};
    WaylandOutput outputs[MAX_OUTPUTS] = {};
    int32_t outputCount = 0;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int32_t configuredWidth = 0;  // of the last toplevel configure, surface coordinates
    int32_t configuredHeight = 0;
    int32_t configureCount = 0;  // xdg_surface configures received
    int32_t syncsDone = 0;       // wl_display.sync callbacks received
    wl_callback* pendingSync = nullptr;  // the round trip not answered yet
    bool closeReported = false;  // the compositor's end of the connection was reported
    WaylandSurfaceSize size{};
    bool resized = false;  // size changed during the show, not yet told
    wl_egl_window* eglWindow = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    KeySink keys = nullptr;
    // Optional globals and what is made of them.
    wp_fractional_scale_manager_v1* fractionalScaleManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_v1* fractionalScale = nullptr;
    wp_viewport* viewport = nullptr;
    int32_t preferredScale120 = 0;  // 0 until the compositor has said
    xdg_activation_v1* activation = nullptr;
    std::string activationToken;  // used once the first frame is up
    zwp_idle_inhibit_manager_v1* idleInhibitManager = nullptr;
    zwp_idle_inhibitor_v1* idleInhibitor = nullptr;
};
WaylandState wl;

// --- outputs --------------------------------------------------------------
WaylandOutput* outputOf(wl_output* proxy) {
    for (int32_t i = 0; i < wl.outputCount; ++i) {
        if (wl.outputProxies[i] == proxy) return &wl.outputs[i];
    }
    return nullptr;
}

void outputGeometry(void*, wl_output* proxy, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
    // The 90 and 270 degree transforms, flipped or not, are the odd ones.
    if (WaylandOutput* o = outputOf(proxy)) o->quarterTurned = (transform & 1) != 0;
}

void outputMode(void*, wl_output* proxy, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    if (WaylandOutput* o = outputOf(proxy)) {
        o->modeWidth = width;
        o->modeHeight = height;
    }
}

void outputDone(void*, wl_output*) {}

void outputScale(void*, wl_output* proxy, int32_t factor) {
    if (WaylandOutput* o = outputOf(proxy)) o->scale = factor;
}

// Bound at version 2: name and description (version 4) never come.
const wl_output_listener OUTPUT_LISTENER = {outputGeometry, outputMode, outputDone, outputScale,
                                            nullptr, nullptr};

// --- keyboard and pointer -------------------------------------------------
void dropKeymap() {
    xkb_state_unref(wl.keymapState);
    xkb_keymap_unref(wl.keymap);
    wl.keymapState = nullptr;
    wl.keymap = nullptr;
}

// A keymap that does not compile leaves the keys read as evdev codes; the
// library's own messages would only repeat that on standard error.
void ignoreXkbMessage(xkb_context*, xkb_log_level, const char*, va_list) {}

// The compositor's keymap, text in shared memory. Each keyboard sends its
// own, and sends it again when it changes.
void keyboardKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    dropKeymap();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            if (wl.xkbContext == nullptr) {
                // The keymap comes whole: no include paths, no names from the
                // environment.
                wl.xkbContext = xkb_context_new(static_cast<xkb_context_flags>(
                    XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
                if (wl.xkbContext != nullptr) {
                    xkb_context_set_log_fn(wl.xkbContext, ignoreXkbMessage);
                }
            }
            if (wl.xkbContext != nullptr) {
                // The text ends with a NUL within size.
                const char* chars = static_cast<const char*>(text);
                wl.keymap = xkb_keymap_new_from_buffer(wl.xkbContext, chars, strnlen(chars, size),
                                                       XKB_KEYMAP_FORMAT_TEXT_V1,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
            }
            munmap(text, size);
        }
        if (wl.keymap != nullptr) wl.keymapState = xkb_state_new(wl.keymap);
    }
    close(fd);
}
void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void keyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    if (wl.keymapState == nullptr) {
        wl.keys(keyCodeFromWayland(key));
        return;
    }
    // The keymap numbers keys as X does: the evdev code plus 8.
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(wl.keymapState, key + 8);
    wl.keys(keyCodeFromWaylandKeysym(keysym, key));
}
void keyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                       uint32_t locked, uint32_t group) {
    if (wl.keymapState != nullptr) {
        xkb_state_update_mask(wl.keymapState, depressed, latched, locked, 0, 0, group);
    }
}
void keyboardRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener KEYBOARD_LISTENER = {keyboardKeymap,    keyboardEnter,
                                                keyboardLeave,     keyboardKey,
                                                keyboardModifiers, keyboardRepeatInfo};

// No cursor image over the surface: the pointer is hidden whenever it enters.
void pointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void pointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void pointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void pointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

// The seat is bound at version 4: the pointer events of later versions
// never come.
constexpr uint32_t SEAT_VERSION = 4;
const wl_pointer_listener POINTER_LISTENER = {
    pointerEnter, pointerLeave, pointerMotion, pointerButton, pointerAxis,
    nullptr,      nullptr,      nullptr,       nullptr,       nullptr};

// A seat's keyboard comes and goes (unplugged, a virtual or remote one
// ending): the keyboard is given up when the seat loses it and asked for
// again whenever the seat has one, since the old one gets no more keys.
void seatCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    const bool seatHasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (seatHasKeyboard && wl.keyboard == nullptr) {
        wl.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(wl.keyboard, &KEYBOARD_LISTENER, nullptr);
    } else if (!seatHasKeyboard && wl.keyboard != nullptr) {
        if (wl_keyboard_get_version(wl.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
            wl_keyboard_release(wl.keyboard);
        } else {
            wl_keyboard_destroy(wl.keyboard);
        }
        wl.keyboard = nullptr;
        dropKeymap();
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && wl.pointer == nullptr) {
        wl.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(wl.pointer, &POINTER_LISTENER, nullptr);
    }
}
void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SEAT_LISTENER = {seatCapabilities, seatName};

// --- shell ----------------------------------------------------------------
void wmBasePing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener WM_BASE_LISTENER = {wmBasePing};

void xdgSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    ++wl.configureCount;
}

const xdg_surface_listener XDG_SURFACE_LISTENER = {xdgSurfaceConfigure};

// Later configures (another output, a changed mode) are followed after the
// next frame (followConfiguredSize).
void toplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    wl.configuredWidth = width;
    wl.configuredHeight = height;
}

// The compositor asks the window to close: the show ends as with escape.
void toplevelClose(void*, xdg_toplevel*) { wl.keys(DISPLAY_KEY_ESCAPE); }

// xdg_wm_base is bound at version 1: the events of versions 4 and 5 never come.
const xdg_toplevel_listener TOPLEVEL_LISTENER = {toplevelConfigure, toplevelClose, nullptr,
                                                 nullptr};

// --- fractional scale -----------------------------------------------------
void preferredScale(void*, wp_fractional_scale_v1*, uint32_t scale) {
    wl.preferredScale120 = static_cast<int32_t>(scale);
}

const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {preferredScale};

// --- globals --------------------------------------------------------------
uint32_t atMost(uint32_t offered, uint32_t wanted) { return offered < wanted ? offered : wanted; }

void registryGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    const std::string i = interface;
    if (i == wl_compositor_interface.name && wl.compositor == nullptr) {
        wl.compositorVersion = atMost(version, 4);
        wl.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, wl.compositorVersion));
    } else if (i == xdg_wm_base_interface.name && wl.wmBase == nullptr) {
        wl.wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(wl.wmBase, &WM_BASE_LISTENER, nullptr);
    } else if (i == wl_shm_interface.name && wl.shm == nullptr) {
        wl.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (i == wl_seat_interface.name && wl.seat == nullptr) {
        wl.seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, atMost(version, SEAT_VERSION)));
        wl_seat_add_listener(wl.seat, &SEAT_LISTENER, nullptr);
    } else if (i == wl_output_interface.name && wl.outputCount < MAX_OUTPUTS) {
        // Version 2 brings the scale.
        wl_output* output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, atMost(version, 2)));
        wl.outputProxies[wl.outputCount] = output;
        wl.outputs[wl.outputCount] = WaylandOutput{0, 0, 1, false};
        ++wl.outputCount;
        wl_output_add_listener(output, &OUTPUT_LISTENER, nullptr);
    } else if (i == wp_fractional_scale_manager_v1_interface.name &&
               wl.fractionalScaleManager == nullptr) {
        wl.fractionalScaleManager = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (i == wp_viewporter_interface.name && wl.viewporter == nullptr) {
        wl.viewporter = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (i == xdg_activation_v1_interface.name && wl.activation == nullptr) {
        wl.activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    } else if (i == zwp_idle_inhibit_manager_v1_interface.name && wl.idleInhibitManager == nullptr) {
        wl.idleInhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}

void registryGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {registryGlobal, registryGlobalRemove};

// --- connection -----------------------------------------------------------
// Gives up the connection and everything made on it, so that the next back
// end starts from nothing.
void closeWayland() {
    // A round trip given up leaves its callback and the registry behind.
    if (wl.pendingSync != nullptr) wl_callback_destroy(wl.pendingSync);
    if (wl.registry != nullptr) wl_registry_destroy(wl.registry);
    if (wl.display != nullptr) wl_display_disconnect(wl.display);
    dropKeymap();
    xkb_context_unref(wl.xkbContext);
    wl = WaylandState{};
}

bool fail(std::string& reason, const std::string& text) {
    closeWayland();
    reason = text;
    return false;
}

// Reads and handles the events that have arrived, without waiting for more
// than timeoutMs. False when the connection is broken.
bool dispatchEvents(int timeoutMs) {
    while (wl_display_prepare_read(wl.display) != 0) {
        if (wl_display_dispatch_pending(wl.display) < 0) return false;
    }
    wl_display_flush(wl.display);
    pollfd p{wl_display_get_fd(wl.display), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) > 0) {
        if (wl_display_read_events(wl.display) < 0) return false;
    } else {
        wl_display_cancel_read(wl.display);
    }
    return wl_display_dispatch_pending(wl.display) >= 0;
}

// Handles events until done() holds, for timeoutMs at most; false when the
// time ran out, the connection broke or a stop was requested first.
template <typename Done>
bool dispatchUntil(Done done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (quitRequested.load() != 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int wait = left.count() < STOP_LOOK_MS ? static_cast<int>(left.count()) : STOP_LOOK_MS;
        if (!dispatchEvents(wait)) return false;
    }
    return true;
}

void syncDone(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    wl.pendingSync = nullptr;
    ++wl.syncsDone;
}

const wl_callback_listener SYNC_LISTENER = {syncDone};

// A round trip that gives up after timeoutMs or on a stop request, where
// wl_display_roundtrip would wait for ever on a compositor that does not answer.
bool roundtrip(int timeoutMs) {
    const int32_t target = wl.syncsDone + 1;
    wl.pendingSync = wl_display_sync(wl.display);
    wl_callback_add_listener(wl.pendingSync, &SYNC_LISTENER, nullptr);
    return dispatchUntil([target] { return wl.syncsDone >= target; }, timeoutMs);
}

// Why a wait on the compositor failed.
std::string unansweredReason(const char* name) {
    if (wl_display_get_error(wl.display) != 0) return "the Wayland compositor closed the connection";
    return std::string("the Wayland compositor at ") + name + " does not answer";
}

// libwayland prints its own view of a failure (a missing runtime directory,
// a protocol error) before the program's one-line reason: not wanted.
void ignoreWaylandMessage(const char*, va_list) {}

bool hasConfiguredSize() { return wl.configuredWidth > 0 && wl.configuredHeight > 0; }

// With a fractional scale, its preferred scale is part of the size.
bool hasWholeSize() {
    return hasConfiguredSize() && (wl.fractionalScale == nullptr || wl.preferredScale120 > 0);
}

// The size for the last configure, the outputs and the preferred scale (of
// use only with a viewport).
WaylandSurfaceSize chosenSize() {
    return chooseWaylandSurfaceSize(wl.configuredWidth, wl.configuredHeight,
                                    wl.viewport != nullptr ? wl.preferredScale120 : 0, wl.outputs,
                                    wl.outputCount);
}

// One black pixel, shown until the first frame replaces it.
wl_buffer* createPlaceholderBuffer() {
    if (wl.shm == nullptr) return nullptr;
    const int fd = memfd_create("cathode-placeholder", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(fd, 4) == 0) {
        wl_shm_pool* pool = wl_shm_create_pool(wl.shm, fd, 4);
        buffer = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
    }
    close(fd);
    return buffer;
}

// Some compositors configure a full-screen window with 0 x 0 (the client's
// choice) until it is mapped, and only then with the output's size; some
// tell the preferred fractional scale only once the surface is on an
// output. The window is mapped with a placeholder pixel to learn the size
// it gets; with no size in time, the choice falls back on the outputs, and
// with no preferred scale, on their whole scales.
void waitForMappedSize() {
    wl.placeholder = createPlaceholderBuffer();
    if (wl.placeholder == nullptr) return;
    wl_surface_attach(wl.surface, wl.placeholder, 0, 0);
    wl_surface_damage(wl.surface, 0, 0, 1, 1);
    wl_surface_commit(wl.surface);
    dispatchUntil(hasWholeSize, SIZE_WAIT_MS);
}

// The surface's fractional scale and viewport, where both are offered: one
// without the other cannot show a buffer at the output's pixels. The idle
// inhibitor keeps the screen on for as long as the surface is shown.
void addSurfaceExtensions() {
    if (wl.fractionalScaleManager != nullptr && wl.viewporter != nullptr) {
        wl.fractionalScale =
            wp_fractional_scale_manager_v1_get_fractional_scale(wl.fractionalScaleManager, wl.surface);
        wp_fractional_scale_v1_add_listener(wl.fractionalScale, &FRACTIONAL_SCALE_LISTENER, nullptr);
        wl.viewport = wp_viewporter_get_viewport(wl.viewporter, wl.surface);
    }
    if (wl.idleInhibitManager != nullptr) {
        wl.idleInhibitor =
            zwp_idle_inhibit_manager_v1_create_inhibitor(wl.idleInhibitManager, wl.surface);
    }
}

// The token the launching desktop left for this program is taken out of
// the environment (it is good for one activation, not for any program
// started from here) and kept for the first frame.
void takeActivationToken() {
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    if (token == nullptr) return;
    wl.activationToken = token;
    unsetenv("XDG_ACTIVATION_TOKEN");
}

// Asks for the focus with the token once the surface shows its first frame.
void activateWithToken() {
    if (wl.activationToken.empty()) return;
    if (wl.activation != nullptr) {
        xdg_activation_v1_activate(wl.activation, wl.activationToken.c_str(), wl.surface);
    }
    wl.activationToken.clear();
}

bool openWaylandDisplay(KeySink keys, int32_t& width, int32_t& height, std::string& reason) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        reason = "no Wayland compositor (WAYLAND_DISPLAY is not set)";
        return false;
    }
    wl.keys = keys;
    wl_log_set_handler_client(ignoreWaylandMessage);
    wl.display = wl_display_connect(nullptr);
    if (wl.display == nullptr) {
        reason = std::string("no Wayland compositor answers at ") + name;
        return false;
    }
    wl.registry = wl_display_get_registry(wl.display);
    wl_registry_add_listener(wl.registry, &REGISTRY_LISTENER, nullptr);
    // The first round trip brings the globals, the second their first events
    // (output modes and scales, seat capabilities).
    if (!roundtrip(GLOBALS_WAIT_MS) || !roundtrip(GLOBALS_WAIT_MS)) {
        return fail(reason, unansweredReason(name));
    }
    if (wl.compositor == nullptr || wl.wmBase == nullptr) {
        return fail(reason, "the Wayland compositor offers no xdg-shell windows");
    }

    takeActivationToken();
    wl.surface = wl_compositor_create_surface(wl.compositor);
    addSurfaceExtensions();
    wl.xdgSurface = xdg_wm_base_get_xdg_surface(wl.wmBase, wl.surface);
    xdg_surface_add_listener(wl.xdgSurface, &XDG_SURFACE_LISTENER, nullptr);
    wl.toplevel = xdg_surface_get_toplevel(wl.xdgSurface);
    xdg_toplevel_add_listener(wl.toplevel, &TOPLEVEL_LISTENER, nullptr);
    xdg_toplevel_set_title(wl.toplevel, "Cathode Requiem");
    xdg_toplevel_set_app_id(wl.toplevel, "cathode-requiem");
    // On the output the compositor picks.
    xdg_toplevel_set_fullscreen(wl.toplevel, nullptr);
    wl_surface_commit(wl.surface);
    if (!dispatchUntil([] { return wl.configureCount > 0; }, CONFIGURE_WAIT_MS)) {
        return fail(reason, "the Wayland compositor did not configure the window");
    }
    // A preferred scale may follow the first configure by a round trip.
    if (wl.fractionalScale != nullptr && wl.preferredScale120 == 0) {
        dispatchUntil([] { return wl.preferredScale120 > 0; }, 100);
    }
    if (!hasWholeSize()) waitForMappedSize();

    wl.size = chosenSize();
    if (wl.size.bufferWidth <= 0 || wl.size.bufferHeight <= 0) {
        return fail(reason, "the Wayland compositor gave the window no size and has no output");
    }
    width = wl.size.bufferWidth;
    height = wl.size.bufferHeight;
    return true;
}

EGLDisplay waylandEglDisplay() {
    if (wl.eglDisplay == EGL_NO_DISPLAY && wl.display != nullptr) {
        wl.eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, wl.display, nullptr);
    }
    return wl.eglDisplay;
}

// The buffer scale and the viewport of wl.size, taken with the next commit.
void setSurfaceScale() {
    if (wl.compositorVersion >= SURFACE_SCALE_VERSION) {
        wl_surface_set_buffer_scale(wl.surface, wl.size.scale);
    }
    if (wl.viewport != nullptr) {
        // -1 x -1 leaves the surface at the buffer's size over its scale.
        const bool shown = wl.size.viewportWidth > 0 && wl.size.viewportHeight > 0;
        wp_viewport_set_destination(wl.viewport, shown ? wl.size.viewportWidth : -1,
                                    shown ? wl.size.viewportHeight : -1);
    }
}

// A configure of another size during the show (another output, a changed
// mode or scale): the next buffer has the new size, and the show learns it
// through waylandResized before it draws the next frame.
void followConfiguredSize() {
    if (wl.eglWindow == nullptr || !hasConfiguredSize()) return;
    const WaylandSurfaceSize size = chosenSize();
    if (size.bufferWidth <= 0 || size.bufferHeight <= 0) return;
    if (size.bufferWidth == wl.size.bufferWidth && size.bufferHeight == wl.size.bufferHeight &&
        size.scale == wl.size.scale && size.viewportWidth == wl.size.viewportWidth &&
        size.viewportHeight == wl.size.viewportHeight) {
        return;
    }
    wl.size = size;
    setSurfaceScale();
    wl_egl_window_resize(wl.eglWindow, size.bufferWidth, size.bufferHeight, 0, 0);
    wl.resized = true;
}

bool waylandResized(int32_t& width, int32_t& height) {
    if (!wl.resized) return false;
    wl.resized = false;
    width = wl.size.bufferWidth;
    height = wl.size.bufferHeight;
    return true;
}

bool createWaylandWindow(EGLint, EGLNativeWindowType& window, std::string& reason) {
    setSurfaceScale();
    wl.eglWindow = wl_egl_window_create(wl.surface, wl.size.bufferWidth, wl.size.bufferHeight);
    if (wl.eglWindow == nullptr) {
        reason = "cannot create a Wayland EGL window of " + std::to_string(wl.size.bufferWidth) +
                 "x" + std::to_string(wl.size.bufferHeight);
        return false;
    }
    window = reinterpret_cast<EGLNativeWindowType>(wl.eglWindow);
    return true;
}

// Keys, pointer entries, configures and the close request, without waiting.
// A compositor that has gone away ends the show as escape does, with a line
// saying so.
bool processWaylandEvents(std::string&) {
    activateWithToken();
    if (!dispatchEvents(0)) {
        if (!wl.closeReported) printErrorLine("the Wayland compositor closed the connection");
        wl.closeReported = true;
        wl.keys(DISPLAY_KEY_ESCAPE);
    }
    followConfiguredSize();
    return true;
}
}  // namespace

// The compositor takes its surface back itself when the connection ends.
const DisplayBackend WAYLAND_DISPLAY_BACKEND{openWaylandDisplay, waylandEglDisplay,
                                             createWaylandWindow, processWaylandEvents, true,
                                             nullptr, nullptr, waylandResized};
