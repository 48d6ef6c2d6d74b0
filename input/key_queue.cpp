// KeyEventQueue: an unbounded FIFO of key codes guarded by one mutex.
#include "input/key_queue.h"

#include <deque>
#include <mutex>

namespace {
std::mutex keyQueueMutex;
std::deque<int32_t> keyEventQueue;
}  // namespace

void pushKeyEvent(int32_t code) {
    std::lock_guard<std::mutex> lock(keyQueueMutex);
    keyEventQueue.push_back(code);
}

int32_t popKeyEvent() {
    std::lock_guard<std::mutex> lock(keyQueueMutex);
    if (keyEventQueue.empty()) return -1;
    int32_t code = keyEventQueue.front();
    keyEventQueue.pop_front();
    return code;
}

bool escapePressed() { return popKeyEvent() == KEY_CODE_ESC; }
