// Signals: the ones that ask for the end of the show, a closed output pipe,
// and the fatal ones that must give the screen back before the process dies.
#include "core/platform/quit_signals.h"

#include <atomic>
#include <csignal>

#include "base/quit_flag.h"

namespace {
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<void (*)()> fatalRestore{nullptr};

// A lock-free atomic store is safe inside a signal handler.
void requestQuit(int) { quitRequested.store(1); }

// Installed with SA_RESETHAND, so the action is the default one again by
// now. The raised signal stays blocked until this handler returns, and is
// then delivered with that default action; a fault that raised it would
// also recur when the instruction runs again.
void restoreThenDie(int signal) {
    if (void (*restore)() = fatalRestore.load()) restore();
    raise(signal);
}
}  // namespace

void installQuitSignals() {
    static_assert(std::atomic<int32_t>::is_always_lock_free, "quit flag must be lock-free");
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : QUIT_SIGNALS) sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

void installFatalSignalRestore(void (*restore)()) {
    static_assert(std::atomic<void (*)()>::is_always_lock_free, "restore hook must be lock-free");
    fatalRestore.store(restore);
    struct sigaction action {};
    action.sa_handler = restoreThenDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : FATAL_SIGNALS) sigaction(signal, &action, nullptr);
}
