// Display server back end: one full-screen window over one monitor, managed
// where a window manager runs, override-redirect where none does; a server
// that goes away or stops answering ends the show as escape does.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/console.h"
#include "display/platform/display_backend.h"
#include "display/x11_full_screen_wait.h"
#include "display/x11_monitor_choice.h"
#include "display/x11_server_stall.h"
#include "display/x11_key_map.h"

namespace {
constexpr int32_t MAX_MONITORS = 16;

struct X11State {
    Display* display = nullptr;
    int screen = 0;
    X11Monitor monitors[MAX_MONITORS] = {};
    int32_t monitorCount = 0;
    X11MonitorChoice monitor{};
    bool managed = false;
    Window window = 0;   // the top-level window
    Window surface = 0;  // a child drawn into instead, when the visuals differ
    bool resized = false;  // size changed during the show, not yet told
    Atom deleteWindow = 0;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    KeySink keys = nullptr;
};
X11State x11;
// Set by Xlib's I/O error handler on the main thread; the stall watch on
// its own thread reads it to know when to end.
std::atomic<bool> connectionLost{false};
// Set by the stall watch before it shuts a stopped server's connection down.
std::atomic<bool> serverShutDown{false};

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Runs requests whose errors (a window gone, a refusal) are no reason to
// stop: the errors they raise are dropped instead of ending the program.
template <typename Requests>
void ignoringXErrors(Display* d, Requests requests) {
    XSync(d, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreXError);
    requests();
    XSync(d, False);
    XSetErrorHandler(previous);
}

Cursor blankCursor(Display* display, Window window) {
    static const char noBits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, window, noBits, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
}

// The server's monitor list (RandR 1.5) into x11.monitors; a server
// without that list has none, and is one monitor as large as the screen.
void listMonitors(Display* d, int screen) {
    x11.monitorCount = 0;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return;
    }
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(d, RootWindow(d, screen), True, &count);
    const int32_t listed = count < MAX_MONITORS ? count : MAX_MONITORS;
    for (int32_t i = 0; i < listed; ++i) {
        x11.monitors[i] = X11Monitor{info[i].x, info[i].y, info[i].width, info[i].height,
                                     info[i].primary != 0};
    }
    x11.monitorCount = listed;
    if (info != nullptr) XRRFreeMonitors(info);
}

// A window manager names its check window on the root, and the window names
// itself: a name left by a manager that has gone points at no window, or at
// one without the name.
Window supportingWmCheck(Display* d, Window window) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(d, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1) {
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return named;
}

bool windowManagerRuns(Display* d, Window root) {
    bool live = false;
    ignoringXErrors(d, [&] {
        const Window check = supportingWmCheck(d, root);
        live = check != 0 && supportingWmCheck(d, check) == check;
    });
    return live;
}

// What a window manager is asked for: full screen without decorations, on
// the chosen monitor, with the keyboard.
void askWindowManagerForFullScreen(Display* d, Window window) {
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(d, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);

    // flags, functions, decorations, input mode, status: only the
    // decorations are given, and they are none.
    const long noDecorations[5] = {2, 0, 0, 0, 0};
    const Atom motifHints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(noDecorations), 5);

    // The position and size asked for are the monitor's, so that the
    // manager makes the window full screen there.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x11.monitor.x;
    size.y = x11.monitor.y;
    size.width = x11.monitor.width;
    size.height = x11.monitor.height;
    XSetWMNormalHints(d, window, &size);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, window, &hints);
}

// Once mapped, managers that span full-screen windows over monitors of
// their choice are told the one monitor; the monitors are counted in the
// server's list order, which its Xinerama view shares.
void askForFullScreenMonitor(Display* d, Window root, Window window) {
    if (x11.monitor.index < 0) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_WM_FULLSCREEN_MONITORS", False);
    event.xclient.format = 32;
    for (int i = 0; i < 4; ++i) event.xclient.data.l[i] = x11.monitor.index;  // top, bottom, left, right
    event.xclient.data.l[4] = 1;                                             // from a normal application
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Without a manager nobody gives the window the keyboard: it takes the
// focus and grabs the keyboard itself. A server that refuses either
// (another client holds a grab) is no reason to stop.
void takeKeyboard(Display* d, Window window) {
    ignoringXErrors(d, [&] {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XGrabKeyboard(d, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    });
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

X11WindowRect rectOf(const X11MonitorChoice& m) {
    return X11WindowRect{m.x, m.y, m.width, m.height};
}

// Where the window is on the screen now, whichever frame a manager put it in.
X11WindowRect windowRect(Display* d, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, RootWindow(d, x11.screen), 0, 0, &x, &y, &child);
    return X11WindowRect{x, y, attributes.width, attributes.height};
}

// The launching desktop's start-up id goes on the window before it is
// mapped, so that the manager gives it the focus and ends the launch
// feedback; it is taken out of the environment, good for this window only.
void passStartupId(Display* d, Window window) {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (id == nullptr) return;
    if (*id != '\0') {
        XChangeProperty(d, window, XInternAtom(d, "_NET_STARTUP_ID", False),
                        XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(id), static_cast<int>(std::strlen(id)));
    }
    unsetenv("DESKTOP_STARTUP_ID");
}

// The title, the class (which desktops match windows by), the close request
// and no pointer, on either kind of window.
void nameWindow(Display* d, Window window) {
    XStoreName(d, window, "Cathode Requiem");
    char instanceName[] = "cathode-requiem";
    char className[] = "Cathode Requiem";
    XClassHint classHint{instanceName, className};
    XSetClassHint(d, window, &classHint);
    x11.deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, window, &x11.deleteWindow, 1);
    XDefineCursor(d, window, blankCursor(d, window));
    passStartupId(d, window);
}

// Maps the managed window and waits, within bounds, for the place and size
// the manager gives it: that, not the monitor asked for, is what the show
// is laid out for. Map and configure events are taken here; the others stay
// queued for the event handling of the show.
void mapAndWaitForFullScreen(Display* d, Window root) {
    XMapRaised(d, x11.window);
    X11FullScreenWait wait = startFullScreenWait(nowMs(), rectOf(x11.monitor));
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(d, x11.window, MapNotify, &event)) {
            if (!wait.mapped) askForFullScreenMonitor(d, root, x11.window);
            noteWindowMapped(wait, nowMs(), windowRect(d, x11.window));
        }
        while (XCheckTypedWindowEvent(d, x11.window, ConfigureNotify, &event)) {
            noteWindowConfigured(wait, nowMs(), windowRect(d, x11.window));
        }
        const int64_t left = fullScreenWaitLeftMs(wait, nowMs());
        if (left == 0) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    x11.monitor = fullScreenMonitor(wait, x11.monitor, x11.monitors, x11.monitorCount);
}

// The managed window is made before the EGL set-up, in the screen's default
// visual, so that it can be mapped and placed first. Its background is
// painted black when it is mapped: a compositor that places a window only
// once it has shown something (Xwayland's) has that picture at once.
void openManagedWindow(Display* d, Window root) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, x11.screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    x11.window = XCreateWindow(d, root, x11.monitor.x, x11.monitor.y,
                               static_cast<unsigned>(x11.monitor.width),
                               static_cast<unsigned>(x11.monitor.height), 0, CopyFromParent,
                               InputOutput, CopyFromParent,
                               CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    nameWindow(d, x11.window);
    askWindowManagerForFullScreen(d, x11.window);
    mapAndWaitForFullScreen(d, root);
}

// --- a server gone or stopped --------------------------------------------
// Xlib calls this once it finds the connection broken, then its exit
// handler, which would end the process. Neither ends anything here: the
// show ends through the key sink, with its credits, and Xlib's calls on
// the broken connection return at once from then on.
int noteConnectionLost(Display*) {
    if (!connectionLost.exchange(true)) {
        printErrorLine(serverShutDown.load() ? "the X server stopped answering"
                                             : "the X server closed the connection");
    }
    return 0;
}
#if CATHODE_HAVE_XIO_EXIT_HANDLER
void stayAfterIOError(Display*, void*) {}
#endif

void keepRunningOnIOError(Display* d) {
    XSetIOErrorHandler(noteConnectionLost);
#if CATHODE_HAVE_XIO_EXIT_HANDLER
    XSetIOErrorExitHandler(d, stayAfterIOError, nullptr);
#else
    (void)d;  // an older Xlib still ends the process after the handler
#endif
}

// A stopped server leaves the client blocked in a write or in the wait for
// a reply (inside the EGL swap) for ever. The connection is shut down under
// it once the server has read nothing for the stall limit: the blocked call
// returns with an error, and the show ends as with a server gone.
void watchForStalledServer(int fd) {
    X11StallWatch watch = startStallWatch(nowMs());
    while (!connectionLost.load()) {
        int queued = 0;
        if (ioctl(fd, SIOCOUTQ, &queued) != 0) return;  // no socket queue to look at
        if (noteQueuedBytes(watch, nowMs(), queued)) {
            serverShutDown.store(true);
            shutdown(fd, SHUT_RDWR);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(X11_STALL_STEP_MS));
    }
}

void startStallWatchThread(Display* d) {
    // Detached: it ends with the connection or with the process.
    std::thread(watchForStalledServer, ConnectionNumber(d)).detach();
}

// Before a swap: Xlib looks at the connection (a flush, and the error the
// EGL driver may have met on it). A swap started on a broken connection may
// never return: the software driver's image upload was seen spinning there.
bool x11ConnectionUsable() {
    if (!connectionLost.load()) XEventsQueued(x11.display, QueuedAfterFlush);
    if (connectionLost.load()) {
        x11.keys(DISPLAY_KEY_ESCAPE);
        return false;
    }
    return true;
}

bool openX11Display(KeySink keys, int32_t& width, int32_t& height, std::string& reason) {
    x11.keys = keys;
    // EGL may talk to the server from its own threads.
    XInitThreads();
    x11.display = XOpenDisplay(nullptr);
    if (x11.display == nullptr) {
        reason = "no display server connection";
        return false;
    }
    Display* d = x11.display;
    keepRunningOnIOError(d);
    x11.screen = DefaultScreen(d);
    listMonitors(d, x11.screen);
    x11.monitor = chooseX11Monitor(x11.monitors, x11.monitorCount, DisplayWidth(d, x11.screen),
                                   DisplayHeight(d, x11.screen));
    const Window root = RootWindow(d, x11.screen);
    x11.managed = windowManagerRuns(d, root);
    if (x11.managed) openManagedWindow(d, root);
    width = x11.monitor.width;
    height = x11.monitor.height;
    return true;
}

EGLDisplay x11EglDisplay() {
    if (x11.eglDisplay == EGL_NO_DISPLAY && x11.display != nullptr) {
        x11.eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11.display, nullptr);
    }
    return x11.eglDisplay;
}

// A window of the given visual in parent, not yet mapped; 0 with a reason
// when the server has no such visual.
Window createWindowOfVisual(Display* d, Window parent, X11WindowRect rect, EGLint visualId,
                            bool overrideRedirect, long eventMask, std::string& reason) {
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(visualId);
    wanted.screen = x11.screen;
    int found = 0;
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask | VisualScreenMask, &wanted, &found);
    if (info == nullptr || found < 1) {
        reason = "the display server has no visual for the chosen EGL configuration";
        return 0;
    }
    // No background: nothing is painted before the first frame.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.colormap = XCreateColormap(d, RootWindow(d, x11.screen), info->visual, AllocNone);
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = eventMask;
    const Window window = XCreateWindow(
        d, parent, rect.x, rect.y, static_cast<unsigned>(rect.width),
        static_cast<unsigned>(rect.height), 0, info->depth, InputOutput, info->visual,
        CWOverrideRedirect | CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    XFree(info);
    return window;
}

// Without a manager nobody takes care of an override-redirect window: it
// is undecorated and covers the monitor exactly as placed, and it takes
// the keyboard itself once mapped.
bool createOverrideRedirectWindow(Display* d, EGLint visualId, std::string& reason) {
    const Window root = RootWindow(d, x11.screen);
    x11.window = createWindowOfVisual(d, root, rectOf(x11.monitor), visualId, true,
                                      KeyPressMask | StructureNotifyMask, reason);
    if (x11.window == 0) return false;
    nameWindow(d, x11.window);
    XMapRaised(d, x11.window);
    XEvent event;
    do {
        XWindowEvent(d, x11.window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    takeKeyboard(d, x11.window);
    return true;
}

bool createX11Window(EGLint visualId, EGLNativeWindowType& window, std::string& reason) {
    Display* d = x11.display;
    startStallWatchThread(d);
    if (!x11.managed) {
        if (!createOverrideRedirectWindow(d, visualId, reason)) return false;
        window = static_cast<EGLNativeWindowType>(x11.window);
        return true;
    }
    // The managed window is drawn into where its visual is the EGL
    // configuration's (the default visual is, on the servers tried); else a
    // child window of that visual covers it, and its keys go to the parent.
    if (XVisualIDFromVisual(DefaultVisual(d, x11.screen)) == static_cast<VisualID>(visualId)) {
        window = static_cast<EGLNativeWindowType>(x11.window);
        return true;
    }
    const X11WindowRect inside{0, 0, x11.monitor.width, x11.monitor.height};
    const Window surface = createWindowOfVisual(d, x11.window, inside, visualId, false, 0, reason);
    if (surface == 0) return false;
    XMapWindow(d, surface);
    x11.surface = surface;
    window = static_cast<EGLNativeWindowType>(surface);
    return true;
}

// A window manager that resizes the window during the show: the EGL surface
// follows the window (its child with it), and the show learns the new size
// through x11Resized before it draws the next frame.
void noteConfigured(const XConfigureEvent& event) {
    if (event.window != x11.window || event.width <= 0 || event.height <= 0) return;
    if (event.width == x11.monitor.width && event.height == x11.monitor.height) return;
    x11.monitor.width = event.width;
    x11.monitor.height = event.height;
    if (x11.surface != 0) {
        XResizeWindow(x11.display, x11.surface, static_cast<unsigned>(event.width),
                      static_cast<unsigned>(event.height));
    }
    x11.resized = true;
}

bool x11Resized(int32_t& width, int32_t& height) {
    if (!x11.resized) return false;
    x11.resized = false;
    width = x11.monitor.width;
    height = x11.monitor.height;
    return true;
}

// Hands key presses and window closing to the key sink; a connection
// found broken ends the show as escape does.
bool processX11Events(std::string&) {
    while (XPending(x11.display) > 0) {
        XEvent event;
        XNextEvent(x11.display, &event);
        switch (event.type) {
            case KeyPress:
                x11.keys(keyCodeFromX11(event.xkey.keycode));
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == x11.deleteWindow) {
                    x11.keys(DISPLAY_KEY_ESCAPE);
                }
                break;
            case ConfigureNotify:
                noteConfigured(event.xconfigure);
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == x11.window) x11.keys(DISPLAY_KEY_ESCAPE);
                break;
            default:
                break;
        }
    }
    if (connectionLost.load()) x11.keys(DISPLAY_KEY_ESCAPE);
    return true;
}
}  // namespace

// The display server takes its window back itself when the connection ends.
const DisplayBackend X11_DISPLAY_BACKEND{openX11Display,   x11EglDisplay, createX11Window,
                                         processX11Events, false,         nullptr,
                                         x11ConnectionUsable, x11Resized};
