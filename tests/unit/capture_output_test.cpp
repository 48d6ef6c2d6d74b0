// The capture's files: names, raw frames, WAV layout, nothing left half-written.
// 64-bit directory offsets also on 32-bit targets (readdir fails with
// EOVERFLOW there otherwise, on file systems with large offsets).
#define _FILE_OFFSET_BITS 64

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "display/frame_convert.h"
#include "tools/capture/capture_output.h"
#include "tests/dir_listing.h"

namespace {

// Runs the capture's output functions on real files and checks the bytes they write and the names
// they leave. Every test but the one on frame names works in its own TempDir, writes there, then
// uses readFile and listDir to see the result. Sound takes a longer path: outputAt turns a name
// into an OutputTarget, openWav takes that, appendWav adds frames, and finishWav or abandonWav
// ends the file.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X's, so the template has to be a writable
        // array.
        char t[] = "/tmp/capture-test.XXXXXX";
        path = mkdtemp(t);
    }
    ~TempDir() {
        // rmdir refuses a directory that still has entries, so the files go first.
        for (const std::string& n : listDir(path)) std::remove((path + "/" + n).c_str());
        rmdir(path.c_str());
    }
};

// Bytes B0 04 00 00 give 1200. Only the top byte needs the cast: it is promoted to int, and 0x80
// shifted by 24 would not fit there.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns one.
OutputTarget outputAt(const std::string& path) {
    OutputTarget target;
    std::string error;
    EXPECT_TRUE(prepareOutput("--wav", path, false, target, error)) << error;
    return target;
}

}  // namespace

TEST(CaptureOutput, NamesFramesWithFiveDigits) {
    EXPECT_EQ(captureFramePath("out", 1, "png"), "out/frame_00001.png");
    EXPECT_EQ(captureFramePath("a/b", 4549, "rgb565"), "a/b/frame_04549.rgb565");
    // Five digits are a minimum width: 4549 gains one zero, while 123456 keeps all six digits.
    EXPECT_EQ(captureFramePath("d", 123456, "png"), "d/frame_123456.png");
}

TEST(CaptureOutput, RawFrameIsLittleEndianRgb565) {
    TempDir dir;
    const uint16_t frame[3] = {0xF800, 0x07E0, 0x1234};
    std::string error;
    ASSERT_TRUE(writeRawFrame(dir.path + "/f.rgb565", frame, 3, error)) << error;
    EXPECT_EQ(readFile(dir.path + "/f.rgb565"), (std::vector<uint8_t>{0x00, 0xF8, 0xE0, 0x07, 0x34, 0x12}));
    EXPECT_EQ(listDir(dir.path).size(), 1u);  // no temporary file left
}

TEST(CaptureOutput, PngDecodesToTheWidenedPixels) {
    TempDir dir;
    const uint16_t colours[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0x1234, 0x8410, 0x0865};
    uint32_t rgba[8];
    for (int i = 0; i < 8; ++i) rgba[i] = rgb565ToRgba(colours[i]);
    std::string error;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(writePngFrame(dir.path + "/f.png", rgba, 4, 2, scratch, 0, error)) << error;
    const std::vector<uint8_t> png = readFile(dir.path + "/f.png");
    int w = 0, h = 0, n = 0;
    uint8_t* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    // stb returns null when it cannot decode, so this must stop the test before the pixels are
    // read.
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    for (int i = 0; i < 8; ++i) {
        // The first decoded byte goes lowest, so red is expected in bits 0 to 7 of the widened
        // pixel and alpha in the top eight.
        const uint32_t word = pixels[4 * i] | pixels[4 * i + 1] << 8 | pixels[4 * i + 2] << 16 |
                              static_cast<uint32_t>(pixels[4 * i + 3]) << 24;
        EXPECT_EQ(word, rgba[i]) << i;
    }
    stbi_image_free(pixels);
}

TEST(CaptureOutput, WavHoldsHeaderAndEveryAppendedFrame) {
    TempDir dir;
    const std::string path = dir.path + "/s.wav";
    std::vector<int16_t> samples;
    // The ramp runs from -32768 to 599 * 109 - 32768 = 32523, inside int16_t. No two samples are
    // equal, so a lost, repeated or swapped one shows.
    for (int i = 0; i < 2 * 300; ++i) samples.push_back(static_cast<int16_t>(i * 109 - 32768));
    WavWriter wav;
    std::string error;
    ASSERT_TRUE(openWav(wav, outputAt(path), 44100, 300, error)) << error;
    ASSERT_TRUE(appendWav(wav, samples.data(), 32, error)) << error;
    // The offset counts samples: 32 frames of two channels are 64 samples. With these 268 frames
    // the total is the 300 given to openWav.
    ASSERT_TRUE(appendWav(wav, samples.data() + 64, 268, error)) << error;  // more than one chunk
    EXPECT_TRUE(listDir(dir.path) != std::vector<std::string>{"s.wav"});  // not named before it is finished
    ASSERT_TRUE(finishWav(wav, error)) << error;

    const std::vector<uint8_t> b = readFile(path);
    ASSERT_EQ(b.size(), 44u + 300 * 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 44 - 8 + 1200 = 1236.
    EXPECT_EQ(le32(b, 4), 36u + 1200);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(b[20] | b[21] << 8, 1);  // PCM
    EXPECT_EQ(b[22] | b[23] << 8, 2);  // stereo
    EXPECT_EQ(le32(b, 24), 44100u);
    EXPECT_EQ(le32(b, 28), 44100u * 4);
    EXPECT_EQ(b[32] | b[33] << 8, 4);
    EXPECT_EQ(b[34] | b[35] << 8, 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 1200u);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The cast restores the sign: bytes 00 80 make 32768, which becomes -32768.
        ASSERT_EQ(static_cast<int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8), samples[i]) << i;
    }
    EXPECT_EQ(listDir(dir.path), std::vector<std::string>{"s.wav"});
}

TEST(CaptureOutput, FailedWritesLeaveNothingBehind) {
    TempDir dir;
    std::string error;
    const uint16_t frame[1] = {1};
    EXPECT_FALSE(writeRawFrame(dir.path + "/missing/f.rgb565", frame, 1, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);

    WavWriter wav;
    ASSERT_TRUE(openWav(wav, outputAt(dir.path + "/s.wav"), 44100, 1, error));
    // The file was opened but never finished, so neither its name nor a temporary one may remain.
    // The check needs a directory still empty, hence its place before "plain" is written.
    abandonWav(wav);
    EXPECT_TRUE(listDir(dir.path).empty());

    EXPECT_FALSE(checkOutputDirectory(dir.path + "/missing", error));
    EXPECT_NE(error.find("No such file"), std::string::npos);
    ASSERT_TRUE(writeRawFrame(dir.path + "/plain", frame, 1, error));
    EXPECT_FALSE(checkOutputDirectory(dir.path + "/plain", error));
    EXPECT_NE(error.find("not a directory"), std::string::npos);
    EXPECT_TRUE(checkOutputDirectory(dir.path, error));
}
