// The system's input and console devices: open, ioctl queries, grab.
#include "input/platform/input_devices.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int openReadOnly(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

void closeDescriptor(int fd) { close(fd); }

// The first clear matters on success too: the kernel may fill fewer bytes than size, and the rest
// must read as unset bits. The second drops whatever a failed call may have left behind.
void queryBits(int fd, unsigned long request, uint8_t* bits, size_t size) {
    std::memset(bits, 0, size);
    if (ioctl(fd, request, bits) < 0) std::memset(bits, 0, size);
}

// The size is encoded in the ioctl request number itself, so the request has to be built from the
// same size as the buffer.
void queryEventTypes(int fd, uint8_t* bits, size_t size) { queryBits(fd, EVIOCGBIT(0, size), bits, size); }

void queryKeyCodes(int fd, uint8_t* bits, size_t size) { queryBits(fd, EVIOCGBIT(EV_KEY, size), bits, size); }

void queryHeldKeys(int fd, uint8_t* bits, size_t size) { queryBits(fd, EVIOCGKEY(size), bits, size); }

void grabForExclusiveUse(int fd) { ioctl(fd, EVIOCGRAB, 1); }

}  // namespace

// Filled by position, so the order must follow the fields of InputDeviceOps; the three bitmap
// queries share one signature, and swapping them would still compile.
const InputDeviceOps systemInputDevices = {
    openReadOnly, closeDescriptor, isConsoleKeyboard, queryEventTypes, queryKeyCodes, queryHeldKeys,
    grabForExclusiveUse,
};

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> entries;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return entries;
    // A null entry ends the loop both at the end of the directory and on a read error, so a
    // failure midway yields the names read so far.
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The name is copied at once because the next readdir may overwrite the entry.
        entries.push_back(path + "/" + entry->d_name);
    }
    closedir(dir);
    return entries;
}

bool isConsoleKeyboard(int fd) {
    char type = 0;
    if (ioctl(fd, KDGKBTYPE, &type) < 0) return false;
    return type == 1 || type == 2 || type == 3;  // KB_84, KB_101, KB_OTHER
}
