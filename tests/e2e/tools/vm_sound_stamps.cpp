// Watches a test VM's files from the host while it runs, for the sync check
// on the console: when the sound it plays reaches its WAV file, and when the
// guest's clock lines reach its serial log.
//
//   vm_sound_stamps CONSOLE.log AUDIO.wav STAMPS.txt CLOCK.txt
//
// Runs until SIGINT or SIGTERM, looking every millisecond. The emulator
// writes the sound into the WAV as its sound card plays it, so each growth of
// the file is a moment its newest frame was played: STAMPS gets
// "FRAME MONO_US" then, as monitor_record writes it for a sink's monitor
// (frames counted from the first after the 44-byte header). Each
// "@@clock GUEST_US" line of the serial log (clock_ticks in the guest) gives
// CLOCK a line "GUEST_US MONO_US", MONO_US being when its end was read. All
// MONO_US are the host's monotonic clock. When the serial log is made anew
// empty, or the WAV starts again shorter (the rig boots the VM again after a
// failed start), both records start again. A serial log replaced by a full
// one (the rig's clean-up of its line ends at the end) is not followed: the
// open one is read on.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/e2e/tools/recorder_clock.h"

namespace {

constexpr long WAV_HEADER_BYTES = 44;
constexpr long WAV_FRAME_BYTES = 4;

// The identity and size of the file now at a path; inode 0 when there is none.
struct FileState {
    ino_t inode = 0;
    off_t size = 0;
};
FileState fileState(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) return {};
    return {st.st_ino, st.st_size};
}

struct Records {
    const char* stampsPath;
    const char* clockPath;
    FILE* stamps = nullptr;
    FILE* clock = nullptr;

    bool restart() {
        if (stamps) std::fclose(stamps);
        if (clock) std::fclose(clock);
        stamps = std::fopen(stampsPath, "w");
        clock = std::fopen(clockPath, "w");
        return stamps && clock;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s CONSOLE.log AUDIO.wav STAMPS.txt CLOCK.txt\n", argv[0]);
        return 2;
    }
    const char* consolePath = argv[1];
    const char* wavPath = argv[2];
    stopOnInterrupt();

    Records records{argv[3], argv[4]};
    if (!records.restart()) {
        std::fprintf(stderr, "vm_sound_stamps: cannot write %s or %s: %s\n", argv[3], argv[4], std::strerror(errno));
        return 1;
    }
    FILE* console = nullptr;
    ino_t consoleInode = 0;
    off_t wavSize = -1;
    std::string line;
    char chunk[4096];
    while (!stopRequested) {
        const int64_t now = monoUs();
        const FileState consoleNow = fileState(consolePath);
        const FileState wav = fileState(wavPath);
        const bool newBoot = (console != nullptr && consoleNow.inode != 0 && consoleNow.inode != consoleInode &&
                              consoleNow.size == 0) ||
                             (wav.inode != 0 && wav.size < wavSize);
        if (newBoot) {
            if (!records.restart()) return 1;
            if (console) std::fclose(console);
            console = nullptr;
            wavSize = -1;
            line.clear();
        }
        if (console == nullptr && consoleNow.inode != 0) {
            console = std::fopen(consolePath, "r");
            consoleInode = consoleNow.inode;
        }
        if (wav.inode != 0 && wav.size != wavSize) {
            wavSize = wav.size;
            if (wav.size >= WAV_HEADER_BYTES) {
                std::fprintf(records.stamps, "%ld %lld\n", long((wav.size - WAV_HEADER_BYTES) / WAV_FRAME_BYTES),
                             static_cast<long long>(now));
            }
        }
        if (console) {
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, console)) > 0) {
                // Read after the line came, never before: the tie to the
                // guest's clock takes the earliest arrivals.
                const int64_t readUs = monoUs();
                for (size_t i = 0; i < n; ++i) {
                    if (chunk[i] != '\n') {
                        line += chunk[i];
                        continue;
                    }
                    long long guestUs;
                    if (std::sscanf(line.c_str(), "@@clock %lld", &guestUs) == 1) {
                        std::fprintf(records.clock, "%lld %lld\n", guestUs, static_cast<long long>(readUs));
                    }
                    line.clear();
                }
            }
            std::clearerr(console);
        }
        const timespec pause{0, 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    if (console) std::fclose(console);
    std::fclose(records.stamps);
    std::fclose(records.clock);
    return 0;
}
