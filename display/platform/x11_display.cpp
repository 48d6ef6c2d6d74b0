// Display server back end: one override-redirect window over the whole screen.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "display/platform/display_backend.h"
#include "input/key_queue.h"
#include "input/x11_key_map.h"

namespace {
struct X11State {
    Display* display = nullptr;
    int screen = 0;
    int32_t width = 0;
    int32_t height = 0;
    Window window = 0;
    Atom deleteWindow = 0;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
};
X11State x11;

int ignoreXError(Display*, XErrorEvent*) { return 0; }

Cursor blankCursor(Display* display, Window window) {
    static const char noBits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, window, noBits, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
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
    x11.width = DisplayWidth(x11.display, x11.screen);
    x11.height = DisplayHeight(x11.display, x11.screen);
    width = x11.width;
    height = x11.height;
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

    // No window manager takes care of an override-redirect window: it is
    // undecorated and covers the screen exactly as placed.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.colormap = XCreateColormap(d, root, info->visual, AllocNone);
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    x11.window = XCreateWindow(
        d, root, 0, 0, static_cast<unsigned>(x11.width), static_cast<unsigned>(x11.height), 0,
        info->depth, InputOutput, info->visual,
        CWOverrideRedirect | CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    XFree(info);

    XStoreName(d, x11.window, "Cathode Requiem");
    x11.deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, x11.window, &x11.deleteWindow, 1);
    XDefineCursor(d, x11.window, blankCursor(d, x11.window));
    XMapRaised(d, x11.window);
    XEvent event;
    do {
        XWindowEvent(d, x11.window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);

    // Focus makes the key presses come to this window; a server that
    // refuses it (another client grabbed the keyboard) is no reason to stop.
    XSync(d, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreXError);
    XSetInputFocus(d, x11.window, RevertToParent, CurrentTime);
    XSync(d, False);
    XSetErrorHandler(previous);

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
