// Interrupt, termination and hang-up end the show like the escape key.
#include "core/platform/quit_signals.h"

#include <csignal>

#include "base/quit_flag.h"

namespace {
// A lock-free atomic store is safe inside a signal handler.
void requestQuit(int) { quitRequested.store(1); }
}  // namespace

void installQuitSignals() {
    static_assert(std::atomic<int32_t>::is_always_lock_free, "quit flag must be lock-free");
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
