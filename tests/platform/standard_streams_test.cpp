// Closed standard descriptors are opened on /dev/null; the C library's
// stderr stream drops what libraries print there, slows a loop that prints,
// and leaves the program's own lines on descriptor 2 alone. Each case runs
// in a child process, as it changes the process's descriptors and streams.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/console.h"
#include "core/platform/standard_streams.h"

namespace {
struct ChildRun {
    int exitCode = -1;
    std::string stderrText;
};

// Runs body in a child whose descriptor 2 is a pipe read here; body's
// return value is the child's exit code.
ChildRun runInChild(int (*body)()) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        _exit(body());
    }
    close(ends[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) run.stderrText.append(buffer, n);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

bool isDevNull(int fd) {
    char target[64] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "/dev/null";
}
}  // namespace

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullAndOpenOnesAreKept) {
    const ChildRun run = runInChild([] {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        openClosedStandardStreams();
        if (!isDevNull(STDIN_FILENO) || !isDevNull(STDOUT_FILENO)) return 1;
        if (isDevNull(STDERR_FILENO)) return 2;  // the pipe stays
        int ends[2];
        if (pipe(ends) != 0 || ends[0] <= STDERR_FILENO) return 3;  // what the keyboard's stop pipe got
        return 0;
    });
    EXPECT_EQ(run.exitCode, 0);
}

TEST(StandardStreams, LibraryPrintingIsDroppedAndTheProgramsLinesStay) {
    const ChildRun run = runInChild([] {
        discardLibraryMessages();
        fprintf(stderr, "ALSA lib pcm.c: Unknown PCM\n");
        fflush(stderr);
        printErrorLine("cannot start the audio stream: Invalid number of channels");
        return 0;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "cathode-requiem: cannot start the audio stream: Invalid number of channels\n");
}

TEST(StandardStreams, ALoopThatPrintsIsMadeToWait) {
    // 100 lines a second pass; the next 50 wait 10 ms each.
    const ChildRun run = runInChild([] {
        discardLibraryMessages();
        const int64_t start = clockMs();
        for (int i = 0; i < 150; ++i) {
            fprintf(stderr, "Expression 'x' failed\n");
            fflush(stderr);
        }
        return clockMs() - start >= 450 ? 0 : 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
}
