// The keyboard search over a directory of test files and the read loop over
// pipes, with the device queries answered by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "input/key_queue.h"
#include "input/key_records.h"
#include "input/platform/input_devices.h"
#include "input/platform/keyboard.h"
#include "input/platform/keyboard_search.h"
#include "input/platform/keyboard_watch.h"
#include "tests/key_event_fixture.h"

namespace {

// A test device is a file whose text names what it answers: "console"
// (a console keyboard), "keys" (EV_KEY), "esc", "space" (those key bits).
std::string describe(int fd) {
    char text[256] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

void setBit(uint8_t* bits, int n) { bits[n / 8] |= static_cast<uint8_t>(1 << (n % 8)); }

std::mutex fakeMutex;
std::vector<int> grabbedFds;  // in grab order
std::set<int> fdsWithKeysHeld;

int fakeOpen(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
void fakeClose(int fd) { close(fd); }
bool fakeConsole(int fd) { return has(describe(fd), "console"); }
void fakeEventBits(int fd, uint8_t* bits, size_t size) {
    std::fill(bits, bits + size, 0);
    if (has(describe(fd), "keys")) setBit(bits, EV_KEY);
}
void fakeKeyBits(int fd, uint8_t* bits, size_t size) {
    std::fill(bits, bits + size, 0);
    std::string text = describe(fd);
    if (has(text, "esc")) setBit(bits, KEY_ESC);
    if (has(text, "space")) setBit(bits, KEY_SPACE);
    setBit(bits, KEY_A);
}
void fakeKeyState(int fd, uint8_t* bits, size_t size) {
    std::fill(bits, bits + size, 0);
    std::lock_guard<std::mutex> lock(fakeMutex);
    if (fdsWithKeysHeld.count(fd) != 0) setBit(bits, KEY_ENTER);
}
void fakeGrab(int fd) {
    std::lock_guard<std::mutex> lock(fakeMutex);
    grabbedFds.push_back(fd);
}

const InputDeviceOps fakeDevices = {fakeOpen, fakeClose, fakeConsole, fakeEventBits, fakeKeyBits, fakeKeyState, fakeGrab};

std::vector<int> grabbed() {
    std::lock_guard<std::mutex> lock(fakeMutex);
    return grabbedFds;
}

void resetFakes() {
    std::lock_guard<std::mutex> lock(fakeMutex);
    grabbedFds.clear();
    fdsWithKeysHeld.clear();
    while (popKeyEvent() != -1) {
    }
}

size_t openDescriptorCount() { return listDirectory("/proc/self/fd").size(); }

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

std::string pathOf(int fd) {
    char target[512] = {};
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/keyboard-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    void file(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
    void directory(const std::string& name) const { mkdir((path + "/" + name).c_str(), 0755); }
};

template <typename Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace

TEST(KeyboardSearch, AcceptsOnlyKeyboardsAndClosesEverythingElse) {
    resetFakes();
    TempDir dir;
    dir.file("event0", "keys esc");  // a power button: escape but no space
    dir.file("mouse0", "");
    dir.directory("by-id");
    dir.file("event1", "keys esc space");
    dir.file("event2", "keys space");
    size_t before = openDescriptorCount();

    // Passes two and three name files, which list nothing.
    KeyboardSearchPaths paths = {{dir.path, dir.path + "/event1", dir.path + "/missing", dir.path}};
    KeyboardSearchResult found = searchKeyboards(paths, fakeDevices);

    EXPECT_EQ(found.message, "");
    ASSERT_EQ(found.watchList.size(), 1u);
    EXPECT_EQ(pathOf(found.watchList[0]), dir.path + "/event1");
    EXPECT_EQ(openDescriptorCount(), before + 1);
    EXPECT_TRUE(grabbed().empty());

    // The watcher grabs it at once (no key held) and drops it at its end of
    // file, leaving nothing open.
    watchKeyboards(found.watchList, fakeDevices, -1);
    EXPECT_EQ(grabbed(), found.watchList);
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(KeyboardSearch, ReportsWhatWasMissing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
        size_t watched;
    };
    const Case cases[] = {
        {"no devices", {}, "Keyboard not found!", 0},
        {"no keyboard among the devices", {{"event0", "keys esc"}, {"mice", ""}}, "Keyboard not found!", 0},
        // A console keyboard ends the search at once, even when it has no
        // event interface.
        {"console keyboard without events", {{"tty0", "console"}, {"event1", "keys esc space"}},
         "Input device not found!", 0},
        {"console keyboard with events", {{"kbd", "console keys esc space"}}, "", 1},
    };
    for (const Case& c : cases) {
        resetFakes();
        TempDir dir;
        for (const auto& file : c.files) dir.file(file.first, file.second);
        size_t before = openDescriptorCount();
        KeyboardSearchPaths paths = {{dir.path, dir.path + "/none", dir.path + "/none", dir.path}};
        KeyboardSearchResult found = searchKeyboards(paths, fakeDevices);
        EXPECT_EQ(found.message, c.message) << c.name;
        EXPECT_EQ(found.watchList.size(), c.watched) << c.name;
        EXPECT_EQ(openDescriptorCount(), before + c.watched) << c.name;
        for (int fd : found.watchList) close(fd);
    }
}

TEST(KeyboardWatch, QueuesPressAndRepeatCodesInOrderFromPipes) {
    resetFakes();
    int first[2], second[2];
    ASSERT_EQ(pipe(first), 0);
    ASSERT_EQ(pipe(second), 0);

    // Key records mixed with scan-code and synchronisation records, more than
    // one read's worth at once, ending in a record cut short.
    const input_event records[] = {
        record(EV_MSC, MSC_SCAN, 0x1e), record(EV_KEY, KEY_A, 1), record(EV_SYN, SYN_REPORT, 0),
        record(EV_KEY, KEY_A, 2),       record(EV_KEY, KEY_A, 2), record(EV_SYN, SYN_REPORT, 0),
        record(EV_KEY, KEY_A, 0),       record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_B, 1),
        record(EV_KEY, KEY_ESC, 1),
    };
    ASSERT_EQ(write(first[1], records, sizeof records - sizeof(input_event) / 2),
              static_cast<ssize_t>(sizeof records - sizeof(input_event) / 2));
    close(first[1]);

    std::thread watcher(watchKeyboards, std::vector<int>{first[0], second[0]}, fakeDevices, -1);
    ASSERT_TRUE(waitFor([] { return grabbed().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return !isOpen(first[0]); })) << "a descriptor at its end stays watched";
    EXPECT_EQ(takeQueuedCodes(), (std::vector<int32_t>{KEY_A, KEY_A, KEY_A, KEY_B}));

    // The other device is still watched after the first one went away.
    const input_event escape[] = {record(EV_KEY, KEY_ESC, 1), record(EV_SYN, SYN_REPORT, 0)};
    ASSERT_EQ(write(second[1], escape, sizeof escape), static_cast<ssize_t>(sizeof escape));
    ASSERT_TRUE(waitFor([] { return escapePressed(); }));
    close(second[1]);
    watcher.join();  // returns once no descriptor is left
    EXPECT_FALSE(isOpen(second[0]));
}

TEST(KeyboardWatch, GrabsOnceKeysAreReleasedAndWatchesMeanwhile) {
    resetFakes();
    int released[2], stuck[2];
    ASSERT_EQ(pipe(released), 0);
    ASSERT_EQ(pipe(stuck), 0);
    {
        std::lock_guard<std::mutex> lock(fakeMutex);
        fdsWithKeysHeld = {released[0], stuck[0]};
    }
    std::thread watcher(watchKeyboards, std::vector<int>{released[0], stuck[0]}, fakeDevices, -1);

    // Not grabbed while the key is held, but its events are read already.
    const input_event escape[] = {record(EV_KEY, KEY_ESC, 1)};
    ASSERT_EQ(write(released[1], escape, sizeof escape), static_cast<ssize_t>(sizeof escape));
    ASSERT_TRUE(waitFor([] { return escapePressed(); }));
    EXPECT_TRUE(grabbed().empty());

    {
        std::lock_guard<std::mutex> lock(fakeMutex);
        fdsWithKeysHeld.erase(released[0]);
    }
    ASSERT_TRUE(waitFor([&] { return !grabbed().empty(); }));
    EXPECT_EQ(grabbed()[0], released[0]);
    // A key that stays down delays the grab only for a while.
    ASSERT_TRUE(waitFor([] { return grabbed().size() == 2; }));
    EXPECT_EQ(grabbed()[1], stuck[0]);

    close(released[1]);
    close(stuck[1]);
    watcher.join();
}

namespace {
// A keyboard whose escape key is held down: its auto-repeat keeps the
// device readable all the time. Every path opens it.
int heldKeyPipe[2] = {-1, -1};
int heldKeyOpen(const char*) { return dup(heldKeyPipe[0]); }
bool notConsole(int) { return false; }
void heldKeyEventBits(int, uint8_t* bits, size_t size) {
    std::fill(bits, bits + size, 0);
    setBit(bits, EV_KEY);
}
void heldKeyKeyBits(int, uint8_t* bits, size_t size) {
    std::fill(bits, bits + size, 0);
    setBit(bits, KEY_ESC);
    setBit(bits, KEY_SPACE);
}
void noKeysHeld(int, uint8_t* bits, size_t size) { std::fill(bits, bits + size, 0); }
const InputDeviceOps heldKeyDevices = {heldKeyOpen, fakeClose, notConsole, heldKeyEventBits,
                                       heldKeyKeyBits, noKeysHeld, fakeGrab};

// Descriptors of this process open for reading on the pipe behind writeEnd.
int readersOf(int writeEnd) {
    const std::string pipeName = pathOf(writeEnd);
    int readers = 0;
    for (const std::string& entry : listDirectory("/proc/self/fd")) {
        const int fd = std::atoi(entry.substr(entry.rfind('/') + 1).c_str());
        if (pathOf(fd) == pipeName && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) ++readers;
    }
    return readers;
}

// The kernel drops a thread from the task list a moment after its join has
// returned, so a joined thread may still be listed for a short while.
bool keyboardThreadRunning() {
    for (const std::string& task : listDirectory("/proc/self/task")) {
        std::ifstream comm(task + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "keyboard") return true;
    }
    return false;
}
}  // namespace

TEST(KeyboardWatcher, StopEndsTheThreadAndReleasesTheDeviceWhileAKeyRepeats) {
    resetFakes();
    signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(pipe(heldKeyPipe), 0);
    fcntl(heldKeyPipe[1], F_SETFL, O_NONBLOCK);
    TempDir dir;
    dir.file("event0", "");
    const KeyboardSearchPaths paths = {{dir.path, dir.path + "/none", dir.path + "/none", dir.path}};

    // Repeats until the last reader of the device is gone.
    std::atomic<bool> released{false};
    std::thread repeat([&] {
        const input_event held = record(EV_KEY, KEY_ESC, 2);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (write(heldKeyPipe[1], &held, sizeof held) < 0 && errno == EPIPE) {
                released = true;
                return;
            }
        }
    });

    initKeyboard(paths, heldKeyDevices);
    ASSERT_TRUE(waitFor([] { return grabbed().size() == 1; }));
    close(heldKeyPipe[0]);  // the watcher's own descriptor is now the only reader
    ASSERT_TRUE(waitFor([] { return escapePressed(); }));
    EXPECT_TRUE(keyboardThreadRunning());

    stopKeyboard();
    EXPECT_EQ(readersOf(heldKeyPipe[1]), 0) << "the watched device is still open after the stop";
    EXPECT_TRUE(waitFor([] { return !keyboardThreadRunning(); }));
    repeat.join();
    EXPECT_TRUE(released) << "the watched device was left open";
    takeQueuedCodes();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(popKeyEvent(), -1) << "codes were queued after the stop";
    close(heldKeyPipe[1]);

    // A watcher that already ended by itself (no keyboard) is waited for
    // just the same, and a second stop does nothing.
    const std::string none = dir.path + "/none";
    const KeyboardSearchPaths nowhere = {{none, none, none, none}};
    initKeyboard(nowhere, heldKeyDevices);
    stopKeyboard();
    EXPECT_TRUE(waitFor([] { return !keyboardThreadRunning(); }));
    stopKeyboard();
}
