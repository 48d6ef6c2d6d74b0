// The keyboard watcher thread: finds the keyboards once, then watches them
// until it is stopped.
#include "input/platform/keyboard.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <thread>

#include "base/console.h"
#include "input/platform/keyboard_watch.h"

namespace {

// Reached only from the thread that starts and stops the watcher. Held by
// pointer: a static thread object still joinable when the statics are
// destroyed would end the program.
std::thread* watcher = nullptr;
// Written once by stopKeyboard; the watcher's select wakes up on it.
int stopPipe[2] = {-1, -1};

void keyboardThreadMain(const KeyboardSearchPaths* paths, const InputDeviceOps* ops, int stopFd) {
    pthread_setname_np(pthread_self(), "keyboard");
    KeyboardSearchResult found = searchKeyboards(*paths, *ops);
    if (!found.message.empty()) {
        printLine(found.message);
        return;
    }
    watchKeyboards(found.watchList, *ops, stopFd);
}

}  // namespace

void initKeyboard(const KeyboardSearchPaths& paths, const InputDeviceOps& ops) {
    if (watcher != nullptr) return;
    if (pipe2(stopPipe, O_CLOEXEC) != 0) {
        // Out of descriptors: a thread that cannot be woken is left to end
        // with the process rather than waited for.
        stopPipe[0] = stopPipe[1] = -1;
        std::thread(keyboardThreadMain, &paths, &ops, -1).detach();
        return;
    }
    watcher = new std::thread(keyboardThreadMain, &paths, &ops, stopPipe[0]);
}

void stopKeyboard() {
    if (watcher == nullptr) return;
    const ssize_t ignored = write(stopPipe[1], "", 1);
    (void)ignored;
    watcher->join();
    delete watcher;
    watcher = nullptr;
    for (int& fd : stopPipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}
