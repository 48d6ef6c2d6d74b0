// The output stream on a sound device that takes anything at any speed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "audio/music_decoder.h"
#include "audio/platform/audio_output.h"
#include "audio/platform/library_diagnostics.h"
#include "base/console.h"
#include "base/quit_flag.h"

namespace {

// The sound system's default device is a sink that swallows every sample
// unpaced; no sound server is reachable.
void useDiscardingDevice() {
    static bool done = false;
    if (done) return;
    done = true;
    char dirTemplate[] = "/tmp/cathode-audio-test.XXXXXX";
    static const std::string dir = mkdtemp(dirTemplate);
    std::atexit([] { std::filesystem::remove_all(dir); });
    const std::string alsa = dir + "/alsa";
    ASSERT_EQ(mkdir(alsa.c_str(), 0700), 0);
    std::ofstream(alsa + "/asoundrc") << "pcm.!default { type null }\n";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    unsetenv("PULSE_SERVER");
}

// Standard error of the calls made while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    std::string finish() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::rewind(file_);
        std::string text;
        int c;
        while ((c = std::fgetc(file_)) != EOF) text += static_cast<char>(c);
        std::fclose(file_);
        return text;
    }

private:
    int saved_;
    FILE* file_;
};

bool waitForMusicHandedOver() {
    for (int i = 0; i < 300 && !musicBuffers.playback.musicFinished.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return musicBuffers.playback.musicFinished.load();
}

// On a device that takes everything at once the music is handed over early;
// the show's end is left to the show clock.
TEST(AudioOutput, TheStreamPlaysTheMusicWithoutEndingTheShow) {
    useDiscardingDevice();
    StderrCapture capture;
    EXPECT_EQ(initAudio(), 0);
    const std::string libraryNoise = capture.finish();
    EXPECT_EQ(libraryNoise, "") << "the library's probe messages reached the console";

    musicBuffers.playback.framesRemaining = 64;
    musicBuffers.playback.musicFinished = true;  // left over from an earlier show
    quitRequested = 0;
    const int64_t startUs = clockUs();
    ASSERT_TRUE(startMusic(startUs));
    EXPECT_GE(clockUs() - startUs, 514000) << "returned before the music is due";
    EXPECT_NE(audioState.stream, nullptr);
    EXPECT_TRUE(waitForMusicHandedOver());
    EXPECT_EQ(quitRequested.load(), 0);
    EXPECT_EQ(musicBuffers.playback.leftPosition, 64);
    EXPECT_EQ(musicBuffers.playback.framesRemaining, 0);
    EXPECT_TRUE(musicBuffers.playback.musicFinished);
}

TEST(AudioOutput, AStreamThatCannotBeOpenedEndsTheShowAndSaysWhy) {
    useDiscardingDevice();
    initAudio();
    const double rate = musicInfo.sampleRate;
    musicInfo.sampleRate = 0.0;  // no device plays at that rate
    quitRequested = 0;
    StderrCapture capture;
    const bool started = startMusic(clockUs());
    const std::string message = capture.finish();
    musicInfo.sampleRate = rate;

    EXPECT_FALSE(started);
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_TRUE(musicBuffers.playback.musicFinished);
    const std::string prefix = "cathode-requiem: cannot start the audio stream: ";
    EXPECT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
    EXPECT_GT(message.size(), prefix.size() + 1) << "no reason given";
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "not one line: " << message;
}

}  // namespace

// What a library writes to standard error during the probe is lost; what
// comes after reaches it again, and a closed standard error stays closed.
TEST(AudioOutput, StandardErrorIsMutedForTheProbeOnly) {
    StderrCapture capture;
    const int saved = muteStandardError();
    ASSERT_GE(saved, 0);
    std::fputs("BDB1539 Build signature doesn't match environment\n", stderr);
    restoreStandardError(saved);
    std::fputs("after\n", stderr);
    EXPECT_EQ(capture.finish(), "after\n");
    EXPECT_EQ(fcntl(saved, F_GETFD), -1) << "the saved descriptor is left open";

    const int kept = dup(STDERR_FILENO);
    close(STDERR_FILENO);
    EXPECT_EQ(muteStandardError(), -1);
    EXPECT_EQ(fcntl(STDERR_FILENO, F_GETFD), -1) << "a closed standard error was opened";
    dup2(kept, STDERR_FILENO);
    close(kept);
}
