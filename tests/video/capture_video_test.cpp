// cathode-capture --video through the real encoder: the file's streams, a
// decoded frame against the capture's own picture, the sound's start, and
// an interrupted run.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/frame_buffers.h"
#include "display/frame_convert.h"
#include "tools/capture/video_scale.h"

extern char** environ;

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        char t[] = "/tmp/capture-video.XXXXXX";
        path = mkdtemp(t);
    }
    ~Scratch() { std::system(("rm -rf " + path).c_str()); }
};

// Runs a command line (paths here hold no spaces) and returns its output.
std::string run(const std::string& command, int* status = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int s = pclose(p);
    if (status) *status = s;
    return out;
}

std::string capture(const std::string& arguments) {
    int status = 0;
    const std::string out = run(std::string(CAPTURE_PROGRAM) + " " + arguments, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// "key=value" lines of ffprobe for one stream kind ("v:0", "a:0") or the container.
std::string probe(const std::string& file, const std::string& select, const std::string& entries) {
    const std::string what = select.empty() ? "-show_entries format=" + entries
                                            : "-select_streams " + select + " -show_entries stream=" + entries;
    return run("ffprobe -v error " + what + " -of default=noprint_wrappers=1 " + file);
}

// Frame k (1-based) of the video, decoded to RGB24.
std::vector<uint8_t> decodedFrame(const std::string& file, int k, const std::string& dir) {
    const std::string out = dir + "/decoded.rgb";
    run("ffmpeg -v error -y -i " + file + " -vf 'select=eq(n\\," + std::to_string(k - 1) +
        ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + out);
    return readFile(out);
}

// Frame k as the capture draws it, scaled as the video is.
std::vector<uint8_t> expectedFrame(int k, int stepMs, int width, int height, VideoScale mode,
                                   const std::string& dir) {
    capture("--raw " + dir + " --frames " + std::to_string(k) + " --only " + std::to_string(k) + " --step " +
            std::to_string(stepMs));
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%05d.rgb565", k);
    const std::vector<uint8_t> raw = readFile(dir + name);
    std::vector<uint32_t> rgba(FRAME_PIXELS);
    for (size_t i = 0; i < rgba.size() && 2 * i + 1 < raw.size(); ++i) {
        rgba[i] = rgb565ToRgba(static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8));
    }
    VideoScaler scaler = makeVideoScaler(width, height, FRAME_WIDTH, 225, mode);
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3, 0);
    scaleToVideoFrame(scaler, rgba.data(), FRAME_WIDTH, frame.data());
    return frame;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    const double mse = sum / a.size();
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Index of the first stereo frame with a sample louder than `level`.
long firstLoud(const std::vector<uint8_t>& pcm, size_t headerBytes, int level) {
    for (size_t i = headerBytes; i + 1 < pcm.size(); i += 2) {
        const int v = static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8);
        if (std::abs(v) > level) return static_cast<long>((i - headerBytes) / 4);
    }
    return -1;
}

}  // namespace

// The default video: 1080p, crisp scaling, 50 frames/s, the music half a
// second after the first picture as in the live demo.
TEST(CaptureVideo, DefaultVideoHasItsStreamsPictureAndSoundInPlace) {
    Scratch dir;
    const std::string file = dir.path + "/show.mp4";
    const std::string out = capture("--video " + file + " --frames 250");
    EXPECT_NE(out.find("show.mp4: 1920x1080, 0:05.00"), std::string::npos) << out;

    EXPECT_NE(probe(file, "", "format_name").find("mp4"), std::string::npos);
    EXPECT_EQ(probe(file, "v:0", "codec_name,width,height,pix_fmt,r_frame_rate,nb_frames"),
              "codec_name=h264\nwidth=1920\nheight=1080\npix_fmt=yuv420p\nr_frame_rate=50/1\nnb_frames=250\n");
    EXPECT_EQ(probe(file, "a:0", "codec_name,sample_rate,channels"), "codec_name=aac\nsample_rate=44100\nchannels=2\n");

    EXPECT_GT(psnr(decodedFrame(file, 150, dir.path), expectedFrame(150, 20, 1920, 1080, VideoScale::Nearest, dir.path)),
              35.0);

    // The music's first clearly audible sample, 494 ms (514 less one step)
    // later. Louder thresholds meet the lossy codec's pre-echo.
    capture("--wav " + dir.path + "/music.wav --frames 1");
    const long inMusic = firstLoud(readFile(dir.path + "/music.wav"), 44, 500);
    run("ffmpeg -v error -y -i " + file + " -map 0:a -f s16le -ac 2 -ar 44100 " + dir.path + "/sound.pcm");
    const long inVideo = firstLoud(readFile(dir.path + "/sound.pcm"), 0, 500);
    ASSERT_GE(inMusic, 0);
    EXPECT_NEAR(inVideo, inMusic + 494 * 44100 / 1000, 441) << "music at " << inMusic;
}

// Smooth scaling into a 4:3 frame: the picture keeps its shape between
// black bars; a 40 ms step gives 25 frames/s.
TEST(CaptureVideo, SmoothLetterboxedVideoAtALongerStep) {
    Scratch dir;
    const std::string file = dir.path + "/show.mkv";
    capture("--video " + file + " --frames 60 --step 40 --size 640x480 --scale smooth --sound-offset 0");
    EXPECT_EQ(probe(file, "v:0", "codec_name,width,height,r_frame_rate"),
              "codec_name=h264\nwidth=640\nheight=480\nr_frame_rate=25/1\n");
    EXPECT_EQ(run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                  "-of default=noprint_wrappers=1:nokey=1 " + file),
              "60\n");
    EXPECT_NE(probe(file, "a:0", "codec_name"), "");
    EXPECT_GT(psnr(decodedFrame(file, 30, dir.path), expectedFrame(30, 40, 640, 480, VideoScale::Smooth, dir.path)),
              35.0);
}

// Ctrl+C while encoding ends the run with 128 + SIGINT and leaves no file.
TEST(CaptureVideo, InterruptedRunLeavesNothing) {
    Scratch dir;
    const std::string file = dir.path + "/show.mp4";
    std::vector<std::string> argv = {CAPTURE_PROGRAM, "--video", file};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(&a[0]);
    args.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0);
    // Until the encoder has written part of the file.
    struct stat st {};
    const std::string partial = dir.path + "/.show.part.mp4";
    for (int i = 0; i < 300 && !(stat(partial.c_str(), &st) == 0 && st.st_size > 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(st.st_size, 0);
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    EXPECT_EQ(run("ls -A " + dir.path), "");
}
