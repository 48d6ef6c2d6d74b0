// The search for keyboards among the input and console devices.
#include "input/platform/keyboard_search.h"

#include <cstdint>
#include <sys/select.h>

#include "input/key_records.h"

const KeyboardSearchPaths systemKeyboardSearchPaths = {{"/dev/input", "/dev/tty", "/dev/console", "/dev/input"}};

namespace {

constexpr int LAST_PASS = 3;

bool isKeyboardDevice(int fd, const InputDeviceOps& ops) {
    uint8_t eventBits[EVENT_BITS_BYTES];
    ops.queryEventBits(fd, eventBits, sizeof eventBits);
    if (!hasKeyEvents(eventBits)) return false;
    uint8_t keyBits[KEY_BITS_BYTES];
    ops.queryKeyBits(fd, keyBits, sizeof keyBits);
    return hasEscapeAndSpace(keyBits);
}

// Examines every entry of one directory; returns whether the pass
// succeeded and appends the accepted descriptors to the watch list.
bool runSearchPass(int pass, const std::string& directory, const InputDeviceOps& ops, std::vector<int>& watchList) {
    bool succeeded = false;
    for (const std::string& path : listDirectory(directory)) {
        int fd = ops.openDevice(path.c_str());
        if (fd < 0) continue;
        bool console = ops.isConsoleKeyboard(fd);
        if (console) succeeded = true;
        if (pass < LAST_PASS && !console) {
            ops.closeDevice(fd);
            continue;
        }
        // select() cannot watch a descriptor beyond its set size.
        if (fd < FD_SETSIZE && isKeyboardDevice(fd, ops)) {
            watchList.push_back(fd);
            if (pass == LAST_PASS) succeeded = true;
        } else {
            ops.closeDevice(fd);
        }
    }
    return succeeded;
}

}  // namespace

KeyboardSearchResult searchKeyboards(const KeyboardSearchPaths& paths, const InputDeviceOps& ops) {
    KeyboardSearchResult result;
    for (int pass = 0; pass <= LAST_PASS; ++pass) {
        if (runSearchPass(pass, paths.pass[pass], ops, result.watchList)) break;
        if (pass == LAST_PASS) {
            result.message = "Keyboard not found!";
            return result;
        }
    }
    if (result.watchList.empty()) result.message = "Input device not found!";
    return result;
}
