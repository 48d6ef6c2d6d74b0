// Display server back end: one full-screen window over one monitor, managed
// where a window manager runs, override-redirect where none does.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <string>

#include "display/platform/display_backend.h"
#include "display/x11_monitor_choice.h"
#include "input/key_queue.h"
#include "input/x11_key_map.h"

namespace {
constexpr int32_t MAX_MONITORS = 16;

struct X11State {
    Display* display = nullptr;
    int screen = 0;
    X11MonitorChoice monitor{};
    Window window = 0;
    Atom deleteWindow = 0;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
};
X11State x11;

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

// The monitor from the server's list (RandR 1.5); a server without that
// list is one monitor as large as the screen.
X11MonitorChoice chooseMonitor(Display* d, int screen) {
    const int32_t screenWidth = DisplayWidth(d, screen);
    const int32_t screenHeight = DisplayHeight(d, screen);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return chooseX11Monitor(nullptr, 0, screenWidth, screenHeight);
    }
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(d, RootWindow(d, screen), True, &count);
    X11Monitor monitors[MAX_MONITORS];
    const int32_t listed = count < MAX_MONITORS ? count : MAX_MONITORS;
    for (int32_t i = 0; i < listed; ++i) {
        monitors[i] = X11Monitor{info[i].x, info[i].y, info[i].width, info[i].height,
                                 info[i].primary != 0};
    }
    if (info != nullptr) XRRFreeMonitors(info);
    return chooseX11Monitor(monitors, listed, screenWidth, screenHeight);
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

bool openX11Display(int32_t& width, int32_t& height, std::string& reason) {
    // EGL may talk to the server from its own threads.
    XInitThreads();
    x11.display = XOpenDisplay(nullptr);
    if (x11.display == nullptr) {
        reason = "no display server connection";
        return false;
    }
    x11.screen = DefaultScreen(x11.display);
    x11.monitor = chooseMonitor(x11.display, x11.screen);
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

bool createX11Window(EGLint visualId, EGLNativeWindowType& window, std::string& reason) {
    Display* d = x11.display;
    const Window root = RootWindow(d, x11.screen);
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(visualId);
    wanted.screen = x11.screen;
    int found = 0;
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask | VisualScreenMask, &wanted, &found);
    if (info == nullptr || found < 1) {
        reason = "the display server has no visual for the chosen EGL configuration";
        return false;
    }

    // A window manager places the window as it is asked below. Where none
    // runs, nobody takes care of an override-redirect window: it is
    // undecorated and covers the monitor exactly as placed.
    const bool managed = windowManagerRuns(d, root);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = managed ? False : True;
    attributes.colormap = XCreateColormap(d, root, info->visual, AllocNone);
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    x11.window = XCreateWindow(
        d, root, x11.monitor.x, x11.monitor.y, static_cast<unsigned>(x11.monitor.width),
        static_cast<unsigned>(x11.monitor.height), 0,
        info->depth, InputOutput, info->visual,
        CWOverrideRedirect | CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    XFree(info);

    XStoreName(d, x11.window, "Cathode Requiem");
    char instanceName[] = "cathode-requiem";
    char className[] = "Cathode Requiem";
    XClassHint classHint{instanceName, className};
    XSetClassHint(d, x11.window, &classHint);
    x11.deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, x11.window, &x11.deleteWindow, 1);
    XDefineCursor(d, x11.window, blankCursor(d, x11.window));
    if (managed) askWindowManagerForFullScreen(d, x11.window);
    XMapRaised(d, x11.window);
    XEvent event;
    do {
        XWindowEvent(d, x11.window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);

    if (managed) {
        askForFullScreenMonitor(d, root, x11.window);
    } else {
        takeKeyboard(d, x11.window);
    }

    window = static_cast<EGLNativeWindowType>(x11.window);
    return true;
}

// Feeds key presses and window closing into the key queue.
bool processX11Events(std::string&) {
    while (XPending(x11.display) > 0) {
        XEvent event;
        XNextEvent(x11.display, &event);
        switch (event.type) {
            case KeyPress:
                pushKeyEvent(keyCodeFromX11(event.xkey.keycode));
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == x11.deleteWindow) {
                    pushKeyEvent(KEY_CODE_ESC);
                }
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == x11.window) pushKeyEvent(KEY_CODE_ESC);
                break;
            default:
                break;
        }
    }
    return true;
}
}  // namespace

// The display server takes its window back itself when the connection ends.
const DisplayBackend X11_DISPLAY_BACKEND{openX11Display, x11EglDisplay, createX11Window,
                                         processX11Events, false, nullptr};
