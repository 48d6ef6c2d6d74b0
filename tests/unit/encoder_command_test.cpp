// The encoder's command line and the video's partial file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/capture/encoder_command.h"

// Checks the texts the capture builds for ffmpeg and the message it takes from ffmpeg's output.
// Each function turns plain values into strings, so the encoder itself is never started.
TEST(EncoderCommand, FrameRateIsTheStepsReducedFraction) {
    struct Case { int32_t stepMs; const char* rate; };
    const Case cases[] = {{20, "50"}, {40, "25"}, {30, "100/3"}, {7, "1000/7"}, {1000, "1"}, {2000, "1/2"}};
    // The rate is 1000 / stepMs in lowest terms: 30 ms gives 1000/30, reduced to 100/3. A
    // denominator of 1 is left out, so 20 ms gives "50".
    for (const Case& c : cases) EXPECT_EQ(frameRateText(c.stepMs), c.rate) << c.stepMs;
}

TEST(EncoderCommand, PartialFileKeepsDirectoryAndExtension) {
    struct Case { const char* path; const char* partial; };
    const Case cases[] = {
        {"demo.mp4", ".demo.part.mp4"},
        {"out/a.b.mkv", "out/.a.b.part.mkv"},
        {"dir.x/noext", "dir.x/.noext.part"},
        {"/v.mp4", "/.v.part.mp4"},
        {"-y.mp4", ".-y.part.mp4"},
    };
    // Only the last dot of the file name starts the extension: "a.b.mkv" keeps ".mkv", and the dot
    // in "dir.x" does not count.
    for (const Case& c : cases) EXPECT_EQ(videoTemporaryPath(c.path), c.partial) << c.path;
}

namespace {

// Returns the argument after the first match, or an empty string when the flag is absent or comes
// last.
std::string valueAfter(const std::vector<std::string>& args, const std::string& flag) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag) return args[i + 1];
    }
    return "";
}

}  // namespace

// The file name is data: a file URL in the last place, so that neither a
// leading '-' nor a "proto:" prefix is read as something else.
TEST(EncoderCommand, ArgumentsCarryTheSettingsAndTheNameAsAFileUrl) {
    for (const char* name : {"-i.mp4", "pipe:1.mp4", "a b;rm x.mp4"}) {
        const std::vector<std::string> args = encoderArguments({3840, 2160, 30, 44100, name});
        // Stops here on an empty list, because front and back need an element.
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args.front(), "ffmpeg");
        EXPECT_EQ(args.back(), std::string("file:") + name);
        for (size_t i = 0; i + 1 < args.size(); ++i) EXPECT_EQ(args[i].find(name), std::string::npos) << args[i];
        EXPECT_EQ(valueAfter(args, "-video_size"), "3840x2160");
        EXPECT_EQ(valueAfter(args, "-framerate"), "100/3");
        EXPECT_EQ(valueAfter(args, "-ar"), "44100");
        EXPECT_EQ(valueAfter(args, "-crf"), "16");
    }
}

TEST(EncoderCommand, MessageLosesOnlyTheComponentTag) {
    struct Case { const char* line; const char* message; };
    const Case cases[] = {
        {"[webm @ 0x55d40cb989c0] Only VP8 or VP9", "Only VP8 or VP9"},
        {"Unknown encoder 'libx264'", "Unknown encoder 'libx264'"},
        {"[not a tag] text", "[not a tag] text"},
        {"[x @ 0x1", "[x @ 0x1"},
    };
    // A tag goes only if it has the "@ 0x" address and its closing bracket; other bracketed text
    // stays.
    for (const Case& c : cases) EXPECT_EQ(encoderMessage(c.line), c.message) << c.line;
}
