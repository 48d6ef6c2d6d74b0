// The keyboard watcher thread: finds the keyboards once, then watches them.
#include "input/platform/keyboard.h"

#include <thread>

#include "base/console.h"
#include "input/platform/keyboard_search.h"
#include "input/platform/keyboard_watch.h"

namespace {

void keyboardThreadMain() {
    KeyboardSearchResult found = searchKeyboards(systemKeyboardSearchPaths, systemInputDevices);
    if (!found.message.empty()) {
        printLine(found.message);
        return;
    }
    watchKeyboards(found.watchList, systemInputDevices);
}

}  // namespace

void initKeyboard() { std::thread(keyboardThreadMain).detach(); }
