// Signals that ask for the end of the show set the quit flag and the process
// goes on; a closed pipe is ignored; fatal signals run the screen restore
// and still end the process by that signal.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include "base/quit_flag.h"
#include "core/platform/quit_signals.h"

TEST(QuitSignals, EachSetsTheQuitFlagAndTheProcessGoesOn) {
    installQuitSignals();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        quitRequested.store(0);
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(quitRequested.load(), 1) << "signal " << signal;
    }
    quitRequested.store(0);
}

TEST(QuitSignals, AWriteIntoAClosedPipeFailsInsteadOfKillingTheProcess) {
    installQuitSignals();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
    EXPECT_EQ(quitRequested.load(), 0);
}

namespace {
void announceRestore() {
    static const char text[] = "screen restored\n";
    const ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
}
}  // namespace

TEST(FatalSignals, RestoreRunsThenTheSignalKillsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        EXPECT_EXIT(
            {
                installFatalSignalRestore(announceRestore);
                kill(getpid(), signal);
                _exit(0);  // reached only when the signal did not end the process
            },
            testing::KilledBySignal(signal), "screen restored")
            << "signal " << signal;
    }
    // abort() raises SIGABRT itself; the handler must not stop it either.
    EXPECT_EXIT(
        {
            installFatalSignalRestore(announceRestore);
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "screen restored");
}
