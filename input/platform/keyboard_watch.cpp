// The read loop that turns key events of the watched devices into queued codes.
#include "input/platform/keyboard_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <linux/input.h>
#include <sys/select.h>
#include <unistd.h>

#include "base/console.h"
#include "input/key_records.h"

namespace {

struct PendingGrab {
    int fd;
    int64_t deadlineMs;
};

bool keysHeld(int fd, const InputDeviceOps& ops) {
    uint8_t keyState[KEY_BITS_BYTES];
    ops.queryKeyState(fd, keyState, sizeof keyState);
    return anyKeyDown(keyState);
}

void grabReleasedDevices(std::vector<PendingGrab>& pending, const InputDeviceOps& ops) {
    int64_t now = clockMs();
    auto grabbed = [&](const PendingGrab& device) {
        if (now < device.deadlineMs && keysHeld(device.fd, ops)) return false;
        ops.grabDevice(device.fd);
        return true;
    };
    pending.erase(std::remove_if(pending.begin(), pending.end(), grabbed), pending.end());
}

// Reads once from a readable descriptor; false when it is gone for good.
bool readKeyEvents(int fd) {
    input_event records[4];
    ssize_t n = read(fd, records, sizeof records);
    if (n > 0) {
        queueKeyRecords(records, static_cast<size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

void watchKeyboards(std::vector<int> watchList, const InputDeviceOps& ops, int stopFd) {
    std::vector<PendingGrab> pending;
    int64_t deadline = clockMs() + GRAB_WAIT_LIMIT_MS;
    for (int fd : watchList) pending.push_back({fd, deadline});
    grabReleasedDevices(pending, ops);

    while (!watchList.empty()) {
        fd_set readSet;
        FD_ZERO(&readSet);
        int highest = stopFd;
        if (stopFd >= 0) FD_SET(stopFd, &readSet);
        for (int fd : watchList) {
            FD_SET(fd, &readSet);
            highest = std::max(highest, fd);
        }
        // While a grab waits, wake up often enough to see the keys go up.
        timeval timeout{};
        if (pending.empty()) {
            timeout.tv_sec = 1;
        } else {
            timeout.tv_usec = GRAB_WAIT_STEP_MS * 1000;
        }
        int ready = select(highest + 1, &readSet, nullptr, nullptr, &timeout);
        // Checked before the devices, so that a key held down (a device
        // that is always readable) cannot hold the stop back.
        if (ready > 0 && stopFd >= 0 && FD_ISSET(stopFd, &readSet)) break;

        if (ready > 0) {
            std::vector<int> kept;
            for (int fd : watchList) {
                if (!FD_ISSET(fd, &readSet) || readKeyEvents(fd)) {
                    kept.push_back(fd);
                    continue;
                }
                ops.closeDevice(fd);
                pending.erase(std::remove_if(pending.begin(), pending.end(),
                                             [fd](const PendingGrab& device) { return device.fd == fd; }),
                              pending.end());
            }
            watchList.swap(kept);
        }
        grabReleasedDevices(pending, ops);
    }
    for (int fd : watchList) ops.closeDevice(fd);
}
