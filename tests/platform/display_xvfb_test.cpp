// The display layer and the presentation on a virtual X server: what reaches
// the screen, and how window events reach the key queue.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "base/frame_buffers.h"
#include "base/quit_flag.h"
#include "base/screen_config.h"
#include "display/frame_convert.h"
#include "display/platform/display.h"
#include "input/key_queue.h"

namespace {
constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;

pid_t xvfbPid = -1;
Display* observer = nullptr;  // a second client that reads the screen back

// Starts Xvfb on a display number of its own choice and waits until it
// accepts connections (it then writes the number to the pipe).
bool startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfbPid = fork();
    if (xvfbPid == 0) {
        setsid();
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

struct Rgb { int r, g, b; };

struct Screenshot {
    XImage* image = nullptr;
    ~Screenshot() { if (image) XDestroyImage(image); }
    Rgb at(int x, int y) const {
        const unsigned long p = XGetPixel(image, x, y);
        return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                   static_cast<int>(p & 255)};
    }
};

void capture(Screenshot& shot) {
    if (shot.image) XDestroyImage(shot.image);
    XSync(observer, False);
    shot.image = XGetImage(observer, DefaultRootWindow(observer), 0, 0, SCREEN_W, SCREEN_H,
                           AllPlanes, ZPixmap);
}

// The demo's connection and ours are served in their own order: read the
// screen until it shows what is expected, for up to three seconds.
void captureUntil(Screenshot& shot, const std::function<bool(const Screenshot&)>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        capture(shot);
        if (done(shot)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
}

bool isDarkBlue(Rgb c) { return c.r == 0 && c.g == 0 && (c.b == 76 || c.b == 77); }
bool isRed(Rgb c) { return c.r == 248 && c.g == 0 && c.b == 0; }

bool allDarkBlue(const Screenshot& s) {
    for (int y = 0; y < SCREEN_H; y += 7) {
        for (int x = 0; x < SCREEN_W; x += 7) {
            if (!isDarkBlue(s.at(x, y))) return false;
        }
    }
    return isDarkBlue(s.at(SCREEN_W - 1, SCREEN_H - 1));
}

// The one top-level window on the screen: the demo's.
Window demoWindow() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(observer, DefaultRootWindow(observer), &root, &parent, &children, &count)) return 0;
    const Window window = count == 1 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return window;
}

void fillFrame(uint16_t colour, uint16_t guardRows) {
    for (int32_t i = 0; i < FRAME_PIXELS; ++i) FrameBuffer[i] = i < 400 * 225 ? colour : guardRows;
}
}  // namespace

// Without an X server to start the tests are skipped, saying so; once it
// runs, a display or GL set-up that fails fails every test. (A fatal failure
// in SetUpTestSuite itself would only mark the tests skipped.)
class DisplayOnXvfb : public testing::Test {
protected:
    static std::string noServer;    // why no X server could be started
    static std::string setUpFault;  // why the display could not be set up on it

    static void SetUpTestSuite() {
        // A show ended by an earlier test of this process leaves the stop
        // request set, and a stop request ends the search for a display.
        quitRequested.store(0);
        if (!startXvfb()) {
            noServer = "Xvfb could not be started (is it installed?)";
            return;
        }
        observer = XOpenDisplay(nullptr);
        if (observer == nullptr) {
            setUpFault = "the test cannot connect to its own Xvfb";
            return;
        }
        int32_t width = 0;
        int32_t height = 0;
        if (!openDisplay(pushKeyEvent, width, height)) {
            setUpFault = "openDisplay: " + displayFailureReason();
            return;
        }
        if (width != SCREEN_W || height != SCREEN_H) {
            setUpFault = "the display is " + std::to_string(width) + "x" + std::to_string(height);
            return;
        }
        if (!displayIsDesktopWindow()) {
            setUpFault = "the display opened is not a desktop window";
            return;
        }
        // The 4:3 geometry: screen 800 x 600, area 800 x 450.
        if (!setupDisplay(PresentLayout{800, 600, 800, 450, AreaPlacement::WithOffsets, 400, 225})) {
            setUpFault = "setupDisplay: " + displayFailureReason();
        }
    }
    static void TearDownTestSuite() {
        if (xvfbPid > 0) {
            kill(xvfbPid, SIGTERM);
            waitpid(xvfbPid, nullptr, 0);
        }
    }
    void SetUp() override {
        if (!noServer.empty()) GTEST_SKIP() << "no display: " << noServer;
        ASSERT_TRUE(setUpFault.empty()) << setUpFault;
    }
};
std::string DisplayOnXvfb::noServer;
std::string DisplayOnXvfb::setUpFault;

TEST_F(DisplayOnXvfb, SetUpAndEmptyPictureShowOnlyDarkBlue) {
    Screenshot shot;
    captureUntil(shot, allDarkBlue);
    EXPECT_TRUE(allDarkBlue(shot)) << "after the set-up";

    // The cleared PresentBuffer has alpha 0 everywhere: the clear colour
    // shows through the whole quad.
    for (uint32_t& p : PresentBuffer) p = 0;
    presentFrame(PresentBuffer);
    captureUntil(shot, allDarkBlue);
    EXPECT_TRUE(allDarkBlue(shot)) << "after presenting the cleared buffer";
}

TEST_F(DisplayOnXvfb, PictureFillsTheQuadAndGuardRowsStayHidden) {
    fillFrame(0xF800, 0x07E0);  // red picture, green guard rows
    convertFrameToRGBA(PresentBuffer);
    presentFrame(PresentBuffer);
    Screenshot shot;
    // Area 800 x 450 in a viewport from y 75 of height 525: the quad from
    // y 74 to 450 of the 2D space covers screen rows 87 to 524.
    captureUntil(shot, [](const Screenshot& s) { return isRed(s.at(400, 300)); });
    EXPECT_TRUE(isRed(shot.at(400, 300)));
    EXPECT_TRUE(isRed(shot.at(0, 90)));
    EXPECT_TRUE(isRed(shot.at(790, 515)));  // the last columns and rows blend with black texels
    EXPECT_TRUE(isDarkBlue(shot.at(400, 80)));
    EXPECT_TRUE(isDarkBlue(shot.at(400, 530)));
    EXPECT_TRUE(isDarkBlue(shot.at(0, 0)));
    EXPECT_TRUE(isDarkBlue(shot.at(799, 599)));
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const Rgb c = shot.at(x, y);
            ASSERT_TRUE(c.g == 0) << "guard row colour seen at " << x << "," << y;
        }
    }
}

TEST_F(DisplayOnXvfb, WindowKeysAndClosingReachTheKeyQueue) {
    while (popKeyEvent() != -1) {}
    const Window window = demoWindow();
    ASSERT_NE(window, 0u) << "no window of the demo on the screen";
    auto sendKey = [&](unsigned keycode) {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = observer;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(observer);
        e.xkey.keycode = keycode;
        e.xkey.same_screen = True;
        XSendEvent(observer, window, False, KeyPressMask, &e);
    };
    sendKey(65);  // space
    sendKey(9);   // escape
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(observer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(observer, "WM_DELETE_WINDOW", False));
    XSendEvent(observer, window, False, NoEventMask, &close);
    XSync(observer, False);

    // Events are taken on the main thread after each swap.
    std::vector<int32_t> codes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (codes.size() < 3 && std::chrono::steady_clock::now() < end) {
        presentFrame(PresentBuffer);
        for (int32_t c = popKeyEvent(); c != -1; c = popKeyEvent()) codes.push_back(c);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{57, KEY_CODE_ESC, KEY_CODE_ESC}));
}
