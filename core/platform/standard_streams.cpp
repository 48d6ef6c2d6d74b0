// The three standard descriptors and the C library's error stream, made safe
// before anything else runs.
#include "core/platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/console.h"

void openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open gives the lowest free number: the closed one itself.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

namespace {
// Writes that pass at full speed within one second; beyond them each write
// waits WRITE_PAUSE_MS, so that a library printing in a loop sleeps instead.
constexpr int32_t WRITES_PER_SECOND = 100;
constexpr int64_t WRITE_PAUSE_MS = 10;

int64_t windowStartMs = 0;
int32_t windowWrites = 0;

// Runs under the stream's lock: one writer at a time. The sound library's
// thread on a dead stream prints two or three lines per pass of a loop that
// nothing else slows down (it also disables its own cancellation there):
// slowed here, it costs no processor time while it waits for the process to end.
ssize_t dropWrite(void*, const char*, size_t size) {
    const int64_t now = clockMs();
    if (now - windowStartMs >= 1000) {
        windowStartMs = now;
        windowWrites = 0;
    }
    if (++windowWrites > WRITES_PER_SECOND) sleepUntilMs(now + WRITE_PAUSE_MS);
    return static_cast<ssize_t>(size);
}
}  // namespace

void discardLibraryMessages() {
    // No descriptor and no system call behind it: a library that prints in
    // a loop costs little more than the formatting.
    static const cookie_io_functions_t SINK{nullptr, dropWrite, nullptr, nullptr};
    if (FILE* sink = fopencookie(nullptr, "w", SINK)) {
        setvbuf(sink, nullptr, _IOFBF, BUFSIZ);
        stderr = sink;
    }
}
