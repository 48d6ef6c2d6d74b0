// The capture's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/capture/capture_options.h"

namespace {

// The arguments are taken by value, so putting the program name in front, where argv has it,
// leaves the caller's list unchanged.
CaptureOptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "cathode-capture");
    return parseCaptureOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CaptureOptions, ReadsEveryOption) {
    const CaptureOptionsResult r = parse({"--raw", "r", "--png", "p", "--wav", "s.wav", "--frames", "4500",
                                          "--step", "40", "--only", "760,1,380,1"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.rawDir, "r");
    EXPECT_EQ(r.options.pngDir, "p");
    EXPECT_EQ(r.options.wavPath, "s.wav");
    EXPECT_EQ(r.options.frames, 4500);
    EXPECT_EQ(r.options.stepMs, 40);
    // The list comes back sorted and without duplicates, whatever order it was typed in.
    EXPECT_EQ(r.options.only, (std::vector<int32_t>{1, 380, 760}));
    EXPECT_TRUE(frameSelected(r.options, 380));
    EXPECT_FALSE(frameSelected(r.options, 381));

    // With only an output given, the defaults show: a step of 20 ms, 0 for a frame count that was
    // not set, and an empty --only list, which selects every frame.
    const CaptureOptionsResult d = parse({"--sheet", "s.png"});
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.options.sheetPath, "s.png");
    EXPECT_EQ(d.options.stepMs, 20);
    EXPECT_EQ(d.options.frames, 0);
    EXPECT_TRUE(frameSelected(d.options, 12345));
    EXPECT_TRUE(d.options.videoPath.empty());
}

TEST(CaptureOptions, ReadsVideoOptions) {
    // A value may begin with a dash. The word after --video or --sound-offset is taken as its
    // value, so neither -odd.mp4 nor -250 is read as an option.
    const CaptureOptionsResult r = parse({"--video", "-odd.mp4", "--size", "3840x2160", "--scale", "smooth",
                                          "--sound-offset", "-250", "--png", "p", "--jobs", "3"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.videoPath, "-odd.mp4");
    EXPECT_EQ(r.options.videoWidth, 3840);
    EXPECT_EQ(r.options.videoHeight, 2160);
    EXPECT_EQ(r.options.scale, VideoScale::Smooth);
    EXPECT_TRUE(r.options.soundOffsetGiven);
    EXPECT_EQ(r.options.soundOffsetMs, -250);
    EXPECT_EQ(r.options.pngJobs, 3);

    const CaptureOptionsResult d = parse({"--video", "v.mp4"});
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.options.videoWidth, 1920);
    EXPECT_EQ(d.options.videoHeight, 1080);
    EXPECT_EQ(d.options.scale, VideoScale::Nearest);
    // The flag tells an offset left out from an explicit 0. The value alone could not, and
    // --sound-offset 0 without --video has to be rejected.
    EXPECT_FALSE(d.options.soundOffsetGiven);
    EXPECT_EQ(parse({"--video", "v.mp4", "--sound-offset", "0"}).options.soundOffsetMs, 0);
}

// Each reason is only a part of the expected message, enough to show which check refused the
// input. Several rows sit just past a limit or rule: 1921 is an odd width, 60001 is one over a
// round offset, and frame 11 follows a count of 10. In the show clock row each option is valid by
// itself, but 2000000 * 2000 ms = 4000000000 exceeds INT32_MAX, 2147483647.
TEST(CaptureOptions, RejectsBadOptionsWithAReason) {
    struct Case { std::vector<const char*> args; const char* reason; };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"raw"}, "unknown option 'raw'"},
        {{"--raw"}, "--raw needs a value"},
        {{"--raw", ""}, "non-empty path"},
        {{"--step", "0"}, "--step needs"},
        {{"--step", "-20"}, "--step needs"},
        {{"--step", "20ms"}, "--step needs"},
        {{"--frames", "0"}, "--frames needs"},
        {{"--frames", "99999999999"}, "--frames needs"},
        {{"--only", "1,,3"}, "--only needs"},
        {{"--only", "0"}, "--only needs"},
        {{"--only", "5,"}, "--only needs"},
        {{"--frames", "10", "--only", "3,11"}, "frame 11 beyond --frames 10"},
        {{"--frames", "2000000", "--step", "2000"}, "32-bit show clock"},
        {{"--video", "v.mp4", "--size", "1921x1080"}, "--size needs"},
        {{"--video", "v.mp4", "--size", "1920x"}, "--size needs"},
        {{"--video", "v.mp4", "--size", "8194x4320"}, "--size needs"},
        {{"--video", "v.mp4", "--size", "14x14"}, "--size needs"},
        {{"--video", "v.mp4", "--scale", "cubic"}, "--scale needs"},
        {{"--video", "v.mp4", "--sound-offset", "60001"}, "--sound-offset needs"},
        {{"--video", "v.mp4", "--sound-offset", "-"}, "--sound-offset needs"},
        {{"--video", "v.mp4", "--only", "3"}, "--only cannot be used with --video"},
        {{"--size", "640x360"}, "--size applies to --video only"},
        {{"--sound-offset", "0"}, "--sound-offset applies to --video only"},
        {{"--png", "p", "--jobs", "0"}, "--jobs needs"},
        {{"--jobs", "2"}, "--jobs applies to --png only"},
        {{}, "nothing to write"},
        {{"--frames", "10", "--step", "40"}, "nothing to write"},
        {{"--sheet", ""}, "non-empty path"},
    };
    for (const Case& c : cases) {
        const CaptureOptionsResult r = parse(c.args);
        // The row without arguments has no first element, so it needs a label of its own.
        EXPECT_FALSE(r.ok) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "'" << r.error << "' lacks '" << c.reason << "'";
    }
}

// Neither option comes with an output, which would otherwise be refused as nothing to write.
TEST(CaptureOptions, HelpAndVersionNeedNoOutput) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).ok);
    const CaptureOptionsResult v = parse({"--version"});
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_TRUE(v.options.version);
}

// The live loop draws its last frame on the pass whose time reaches the
// show's length.
TEST(CaptureOptions, FramesCoverTheWholeShow) {
    // The count is the duration divided by the step, rounded up: 90966 / 20 = 4548.3 gives 4549,
    // while 90960 / 20 is exactly 4548 and gains no extra frame. A step longer than the show still
    // gives one frame.
    struct Case { int32_t durationMs, stepMs, frames; };
    const Case cases[] = {{90966, 20, 4549}, {90960, 20, 4548}, {100, 20, 5}, {101, 20, 6}, {100, 1000, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(framesForDuration(c.durationMs, c.stepMs), c.frames) << c.durationMs << " / " << c.stepMs;
    }
}
