// A thread that ends the program on a stop request while start-up is stuck.
#include "core/platform/startup_watch.h"

#include <atomic>
#include <thread>

#include "base/console.h"
#include "base/quit_flag.h"
#include "core/startup_stop.h"

namespace {
// How often the flag is looked at: a signal handler sets it, so nothing can
// wake the thread when it changes.
constexpr int64_t LOOK_INTERVAL_MS = 20;

std::atomic<bool> watchEnded{false};
std::thread watchThread;

void watch(void (*giveUp)()) {
    StartupStopWatch state;
    for (int64_t next = clockMs(); !watchEnded.load(); next += LOOK_INTERVAL_MS) {
        if (startupStopIsOverdue(state, quitRequested.load() != 0, clockMs())) {
            giveUp();
            return;
        }
        sleepUntilMs(next + LOOK_INTERVAL_MS);
    }
}
}  // namespace

void beginStartupWatch(void (*giveUp)()) {
    watchEnded.store(false);
    watchThread = std::thread(watch, giveUp);
}

void endStartupWatch() {
    watchEnded.store(true);
    if (watchThread.joinable()) watchThread.join();
}
