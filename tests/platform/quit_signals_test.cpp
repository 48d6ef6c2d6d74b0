// Interrupt, termination and hang-up ask for the end of the show instead of
// killing the process.
#include <gtest/gtest.h>

#include <csignal>

#include "base/quit_flag.h"
#include "core/platform/quit_signals.h"

TEST(QuitSignals, EachSetsTheQuitFlagAndTheProcessGoesOn) {
    installQuitSignals();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        quitRequested.store(0);
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(quitRequested.load(), 1) << "signal " << signal;
    }
    quitRequested.store(0);
}
