// Running the encoder: spawn with an argument vector, feed, wait.
#include "tools/capture/encoder_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/capture/encoder_command.h"
#include "tools/capture/pending_files.h"

// Runs ffmpeg as a child on three pipes and keeps all of them moving from a single thread.
// startEncoder spawns it, sendFrame is called once per picture, and finishEncoder or abortEncoder
// ends it and collects its exit. The waiting happens in pump, which polls the open pipes together,
// since a blocking write to one could stall while ffmpeg waits on another. EncoderProcess carries
// the state between calls: a descriptor of -1 means closed, a pid of 0 means no child.
// probeStreamTypes stands apart and runs ffprobe to its end in one call.
extern char** environ;

namespace {

// Pipe ends are moved above the standard descriptors and the sound's, so
// that the child's dup2 calls never meet one of them.
constexpr int FIRST_PRIVATE_FD = 10;
constexpr int PIPE_BYTES = 1 << 20;

// Closes the old descriptor even when the copy fails, so the caller owns just the result, which is
// then -1.
int movedUp(int fd) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, FIRST_PRIVATE_FD);
    close(fd);
    return moved;
}

// On failure one end may still be open; the caller closes both.
bool makePipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    ends[0] = movedUp(raw[0]);
    ends[1] = movedUp(raw[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

// Marks the descriptor closed, so a second call does nothing and pump stops polling it.
void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Ends the current line and copies it to firstLine if that is still empty. Empty lines are
// skipped, so "\r\n" counts as one line end.
void keepLine(EncoderProcess& e) {
    if (e.lineLength == 0) return;
    e.line[e.lineLength] = '\0';
    if (!e.firstLine[0]) std::memcpy(e.firstLine, e.line, e.lineLength + 1);
    e.lineLength = 0;
}

// Reads what the encoder printed, keeping its first non-empty line.
void readMessages(EncoderProcess& e) {
    char bytes[4096];
    const ssize_t n = read(e.messages, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // At the end of the pipe a last line without a newline still counts.
    if (n <= 0) {
        keepLine(e);
        closeFd(e.messages);
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            keepLine(e);
        } else if (e.lineLength + 1 < ENCODER_LINE_SIZE) {
            e.line[e.lineLength++] = c;
        }
    }
}

// Writes the next piece of sound; false when the encoder stopped reading.
bool passSound(EncoderProcess& e) {
    // The pipe may take just part of a chunk, so new sound is fetched only when the old chunk has
    // gone out completely.
    if (e.chunkSent == e.chunkBytes) {
        const int32_t frames = nextSound(*e.feed, e.chunk, SOUND_CHUNK_FRAMES);
        if (frames == 0) {
            // Closing the write end is how the encoder learns that no more sound follows.
            closeFd(e.sound);  // the end of the sound
            return true;
        }
        // Four bytes per frame, two 16-bit samples: a full chunk of 1024 frames is 4096 bytes.
        e.chunkBytes = static_cast<size_t>(frames) * 4;
        e.chunkSent = 0;
    }
    const ssize_t n = write(e.sound, reinterpret_cast<const uint8_t*>(e.chunk) + e.chunkSent, e.chunkBytes - e.chunkSent);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return true;
        closeFd(e.sound);
        return false;
    }
    e.chunkSent += static_cast<size_t>(n);
    return true;
}

// One wait for any of the pipes; writes frame bytes when `data` is set.
// Returns false when the encoder stopped reading.
bool pump(EncoderProcess& e, const uint8_t* data, size_t size, size_t& sent) {
    pollfd fds[3];
    int n = 0;
    int framesAt = -1, soundAt = -1, messagesAt = -1;
    if (data) { framesAt = n; fds[n++] = {e.frames, POLLOUT, 0}; }
    if (e.sound >= 0) { soundAt = n; fds[n++] = {e.sound, POLLOUT, 0}; }
    if (e.messages >= 0) { messagesAt = n; fds[n++] = {e.messages, POLLIN, 0}; }
    if (n == 0) return true;
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) return errno == EINTR;
    // Any event counts, a hang-up included, so the end of the pipe is noticed. Messages come
    // first, so that words already printed are read before a failed write below returns.
    if (messagesAt >= 0 && fds[messagesAt].revents) readMessages(e);
    if (soundAt >= 0 && fds[soundAt].revents && !passSound(e)) return false;
    if (framesAt >= 0 && fds[framesAt].revents) {
        const ssize_t w = write(e.frames, data + sent, size - sent);
        if (w < 0) return errno == EAGAIN || errno == EINTR;
        sent += static_cast<size_t>(w);
    }
    return true;
}

// Prefers the encoder's own words to its exit status, and the status to a bare failure.
std::string failureOf(const EncoderProcess& e, int status) {
    const std::string head = std::string(ENCODER_PROGRAM) + " failed";
    if (e.firstLine[0]) return head + ": " + encoderMessage(e.firstLine);
    if (WIFEXITED(status)) return head + " with exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return head + ": killed by signal " + std::to_string(WTERMSIG(status));
    return head;
}

// Closes the frames, passes the remaining sound, reads the messages to
// their end and collects the encoder's exit.
bool waitForEncoder(EncoderProcess& e, std::string& error) {
    // Must come before the loop: the encoder finishes the video only at the end of its input, and
    // its messages end only when it exits.
    closeFd(e.frames);
    size_t none = 0;
    while (e.sound >= 0 || e.messages >= 0) {
        // An encoder that refuses more sound may still print why, so the loop goes on until the
        // messages end.
        if (!pump(e, nullptr, 0, none)) closeFd(e.sound);
    }
    int status = 0;
    while (waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
    }
    clearPendingProcess();
    // Once collected, the pid may be given to another process, so abortEncoder must not find it
    // here.
    e.pid = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = failureOf(e, status);
    return false;
}

// The program's path through PATH, as the shell would find it; empty when
// it is nowhere. Looked up here, not left to the spawn, so that a missing
// program gets its own message on every system (an emulated spawn cannot
// report a failed exec).
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count as an empty last entry: "/bin:" searches /bin, then the
    // current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st;
        // A directory can pass the X_OK test as well, hence the check for a regular file.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace

bool startEncoder(EncoderProcess& e, const std::vector<std::string>& argv, SoundFeed* feed, std::string& error) {
    // Works only while the struct has nothing but plain members. The zeros also make chunkSent
    // equal chunkBytes, so the first passSound fetches sound.
    std::memset(&e, 0, sizeof e);
    // Zero is a valid descriptor, so the pipes need -1 before any early return.
    e.frames = e.sound = e.messages = -1;
    e.feed = feed;
    const std::string program = findProgram(argv[0]);
    if (program.empty()) {
        error = "cannot find " + argv[0] + ", which makes the video (install Debian's " + ENCODER_PACKAGE + " package)";
        return false;
    }
    // A write to an encoder that died fails with EPIPE instead of ending
    // the capture.
    std::signal(SIGPIPE, SIG_IGN);

    int frames[2] = {-1, -1}, sound[2] = {-1, -1}, messages[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int* p : {frames, sound, messages}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
    };
    if (!makePipe(frames) || !makePipe(sound) || !makePipe(messages)) {
        closeAll();
        error = std::string("cannot make pipes for ") + ENCODER_PROGRAM + ": " + std::strerror(errno);
        return false;
    }
    fcntl(frames[1], F_SETPIPE_SZ, PIPE_BYTES);  // fewer wake-ups; the default works too

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 stay open across the exec, while the original ends are
    // close-on-exec. So the encoder holds no write end of its own inputs and can see them end.
    posix_spawn_file_actions_adddup2(&actions, frames[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sound[0], ENCODER_SOUND_FD);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across an exec, so SIGPIPE, ignored above, has to be reset
    // for the child.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The capture's threads hold the stop signals blocked; the encoder must not.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    // The pointers refer to argv's strings, which must stay unchanged until the spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = 0;
    // Under the partial files' lock: a stop signal finds the encoder noted.
    startPendingProcess([&] {
        spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
        return spawned == 0 ? static_cast<int>(pid) : 0;
    });
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copies. Keeping messages[1] open here would mean its end never comes,
    // and keeping the read ends would prevent EPIPE when the encoder dies.
    closeFd(frames[0]);
    closeFd(sound[0]);
    closeFd(messages[1]);
    if (spawned != 0) {
        closeAll();
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    e.pid = pid;
    e.frames = frames[1];
    e.sound = sound[1];
    e.messages = messages[0];
    // Non-blocking, so that a full pipe returns to poll. The two ends of a pipe have separate
    // flags, so the encoder's ends still block.
    for (int fd : {e.frames, e.sound, e.messages}) fcntl(fd, F_SETFL, O_NONBLOCK);
    return true;
}

bool sendFrame(EncoderProcess& e, const uint8_t* data, size_t size, std::string& error) {
    size_t sent = 0;
    // A frame rarely fits at once: 1920 x 1080 x 3 is 6220800 bytes against a pipe of about 1 MiB,
    // so each round sends what there is room for.
    while (sent < size) {
        if (!pump(e, data, size, sent)) {
            // Collects the exit to learn the cause. An encoder that ended with status 0 leaves no
            // error text, hence the message below.
            waitForEncoder(e, error);
            if (error.empty()) error = std::string(ENCODER_PROGRAM) + " stopped reading the video";
            return false;
        }
    }
    return true;
}

bool finishEncoder(EncoderProcess& e, std::string& error) { return waitForEncoder(e, error); }

bool probeStreamTypes(const std::string& file, std::string& types) {
    const std::string program = findProgram(PROBE_PROGRAM);
    if (program.empty()) return false;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> argv = {PROBE_PROGRAM, "-v", "error", "-show_entries", "stream=codec_type",
                                     "-of", "csv=p=0", "file:" + file};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(&a[0]);
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With this copy of the write end open, the read loop would never see the end of the output.
    close(out[1]);
    types.clear();
    char bytes[512];
    ssize_t n;
    while (spawned == 0 && ((n = read(out[0], bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR))) {
        if (n > 0) types.append(bytes, static_cast<size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Does nothing when the pid is 0, so it may follow a failed start or a finished wait. SIGKILL
// cannot be caught, so the wait does not depend on the encoder's cooperation.
void abortEncoder(EncoderProcess& e) {
    if (e.pid > 0) {
        kill(e.pid, SIGKILL);
        closeFd(e.frames);
        closeFd(e.sound);
        closeFd(e.messages);
        while (waitpid(e.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        clearPendingProcess();
        e.pid = 0;
    }
}
