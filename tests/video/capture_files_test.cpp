// cathode-capture and the files it is given: devices, FIFOs and links are
// written, not replaced; a stop signal or a full disk leaves no partial
// file and no gap in the frames; a video without its streams is a failure.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/dir_listing.h"

extern char** environ;

namespace {

// The capture under test: the one built here, or $CATHODE_CAPTURE.
std::string captureProgram() {
    const char* other = std::getenv("CATHODE_CAPTURE");
    return other && *other ? other : CAPTURE_PROGRAM;
}

struct Scratch {
    std::string path;
    Scratch() {
        char t[] = "/tmp/capture-files.XXXXXX";
        path = mkdtemp(t);
    }
    ~Scratch() { std::system(("umount -q " + path + "/small 2>/dev/null; rm -rf " + path).c_str()); }
};

struct CaptureRun {
    int status = -1;  // as waitpid gives it
    std::string err;
};

// Runs the capture with `args`; `meanwhile` runs while it does, with its
// process id (it may signal it). Standard error is collected.
CaptureRun capture(const std::vector<std::string>& args, const std::function<void(pid_t)>& meanwhile = nullptr) {
    std::vector<std::string> argv = {captureProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(&a[0]);
    raw.push_back(nullptr);
    int err[2];
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    CaptureRun run;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    std::thread reader([&] {
        char b[4096];
        ssize_t n;
        while ((n = read(err[0], b, sizeof b)) > 0) run.err.append(b, static_cast<size_t>(n));
    });
    if (meanwhile) meanwhile(pid);
    waitpid(pid, &run.status, 0);
    reader.join();
    close(err[0]);
    return run;
}

bool exitedWith(const CaptureRun& r, int code) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code; }

// Reads a FIFO to its end on a thread of its own; the byte count.
struct FifoReader {
    std::string path;
    size_t bytes = 0;
    std::string head;
    std::thread thread;
    int held = -1;  // the FIFO itself, whatever becomes of its name
    explicit FifoReader(const std::string& p) : path(p) {
        EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
        held = open(p.c_str(), O_RDONLY | O_NONBLOCK);
        thread = std::thread([this] {
            const int fd = open(path.c_str(), O_RDONLY);
            char b[65536];
            ssize_t n;
            while ((n = read(fd, b, sizeof b)) > 0) {
                if (head.size() < 16) head.append(b, static_cast<size_t>(std::min<ssize_t>(n, 16)));
                bytes += static_cast<size_t>(n);
            }
            close(fd);
        });
    }
    // After the capture: a capture that never opened the FIFO (it replaced
    // the name) leaves the reader waiting for a writer; one comes and goes.
    void join() {
        const int writer = open(("/proc/self/fd/" + std::to_string(held)).c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        thread.join();
        close(held);
    }
};

mode_t kindOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & S_IFMT;
}

off_t sizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

bool anyPartial(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (n.find(".part") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// A device, a FIFO and a link are written through; none becomes a
// regular file. The devices are private copies of the null and full ones.
TEST(CaptureFiles, DevicesFifosAndLinksAreWrittenNotReplaced) {
    Scratch dir;
    const std::string null = dir.path + "/null", full = dir.path + "/full";
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make device nodes here (not root)";
    }
    CaptureRun r = capture({"--wav", null});
    EXPECT_TRUE(exitedWith(r, 0)) << r.err;
    EXPECT_EQ(kindOf(null), static_cast<mode_t>(S_IFCHR));

    r = capture({"--wav", full});
    EXPECT_TRUE(exitedWith(r, 1)) << r.err;
    EXPECT_NE(r.err.find("cannot write " + full + ": No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(kindOf(full), static_cast<mode_t>(S_IFCHR));

    FifoReader sound(dir.path + "/sound");
    r = capture({"--wav", sound.path});
    sound.join();
    EXPECT_TRUE(exitedWith(r, 0)) << r.err;
    EXPECT_EQ(kindOf(sound.path), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(sound.head.substr(0, 4), "RIFF");

    // The same sound into a regular file through a link, and through a
    // link to a name that does not exist yet.
    ASSERT_EQ(symlink("target.wav", (dir.path + "/link.wav").c_str()), 0);
    ASSERT_EQ(symlink((dir.path + "/new.wav").c_str(), (dir.path + "/dangling.wav").c_str()), 0);
    std::FILE* f = std::fopen((dir.path + "/target.wav").c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
    for (const char* link : {"/link.wav", "/dangling.wav"}) {
        r = capture({"--wav", dir.path + link});
        EXPECT_TRUE(exitedWith(r, 0)) << r.err;
        EXPECT_EQ(kindOf(dir.path + link), static_cast<mode_t>(S_IFLNK)) << link;
    }
    EXPECT_EQ(static_cast<size_t>(sizeOf(dir.path + "/target.wav")), sound.bytes);
    EXPECT_EQ(static_cast<size_t>(sizeOf(dir.path + "/new.wav")), sound.bytes);
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"dangling.wav", "full", "link.wav", "new.wav", "null",
                                                           "sound", "target.wav"}));
}

// A video into a FIFO through a link: the reader gets the stream in the
// container of the link's extension, and the FIFO and the link stay.
TEST(CaptureFiles, VideoIntoAFifoThroughALink) {
    Scratch dir;
    FifoReader video(dir.path + "/fifo");
    const std::string link = dir.path + "/video.mkv";
    ASSERT_EQ(symlink("fifo", link.c_str()), 0);
    const CaptureRun r = capture({"--video", link, "--frames", "50", "--size", "320x180"});
    video.join();
    EXPECT_TRUE(exitedWith(r, 0)) << r.err;
    EXPECT_EQ(kindOf(video.path), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(kindOf(link), static_cast<mode_t>(S_IFLNK));
    EXPECT_GT(video.bytes, 1000u);
    EXPECT_EQ(video.head.substr(0, 4), "\x1a\x45\xdf\xa3");  // the container's magic
}

// At a step far longer than the show the encoder ends well with a file
// that has no sound: that is a failure, and the file is not left.
TEST(CaptureFiles, VideoWithoutItsSoundIsAFailure) {
    Scratch dir;
    const CaptureRun r = capture({"--video", dir.path + "/long.mp4", "--step", "200000"});
    EXPECT_TRUE(exitedWith(r, 1)) << r.err;
    EXPECT_NE(r.err.find("made " + dir.path + "/long.mp4 with no sound stream"), std::string::npos) << r.err;
    EXPECT_EQ(listDir(dir.path), std::vector<std::string>{});
}

// Each stop signal, at many writer threads, while files are being written:
// status 128 + the signal and no partial file, frames or video.
TEST(CaptureFiles, StopSignalsLeaveNoPartialFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            Scratch dir;
            const CaptureRun r = capture({"--png", dir.path, "--jobs", "64"}, [&](pid_t pid) {
                for (int i = 0; i < 2000 && listDir(dir.path).size() < 20u + 10 * attempt; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                kill(pid, signal);
            });
            ASSERT_TRUE(exitedWith(r, 128 + signal)) << "signal " << signal << ": " << r.status << " " << r.err;
            ASSERT_FALSE(anyPartial(listDir(dir.path))) << "signal " << signal << ", attempt " << attempt;
        }
        Scratch dir;
        const std::string partial = dir.path + "/.show.part.mp4";
        const CaptureRun r = capture({"--video", dir.path + "/show.mp4"}, [&](pid_t pid) {
            for (int i = 0; i < 300 && sizeOf(partial) <= 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            kill(pid, signal);
        });
        EXPECT_TRUE(exitedWith(r, 128 + signal)) << "signal " << signal << ": " << r.status << " " << r.err;
        EXPECT_EQ(listDir(dir.path), std::vector<std::string>{}) << "signal " << signal;
    }
}

// A disk that fills up: the run ends naming the frame it could not write,
// and the frames left are all those before it, none after, no partial file.
TEST(CaptureFiles, FullDiskLeavesAWholePrefixOfTheFrames) {
    Scratch dir;
    const std::string small = dir.path + "/small";
    ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
    if (std::system(("mount -t tmpfs -o size=2m cathode-capture-test " + small + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "cannot mount a small file system here (not root)";
    }
    for (const char* jobs : {"1", "16", "64"}) {
        std::system(("rm -f " + small + "/*").c_str());
        const CaptureRun r = capture({"--png", small, "--jobs", jobs});
        EXPECT_TRUE(exitedWith(r, 1)) << r.err;
        const std::vector<std::string> names = listDir(small);
        ASSERT_FALSE(names.empty());
        EXPECT_FALSE(anyPartial(names));
        for (size_t i = 0; i < names.size(); ++i) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "frame_%05d.png", static_cast<int>(i + 1));
            ASSERT_EQ(names[i], expected) << "--jobs " << jobs;
        }
        const std::string failed = "frame " + std::to_string(names.size() + 1) + ": cannot write " + small;
        EXPECT_NE(r.err.find(failed), std::string::npos) << "--jobs " << jobs << ": " << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}
