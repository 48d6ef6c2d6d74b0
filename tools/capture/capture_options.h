// Command line of the offline capture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t DEFAULT_CAPTURE_STEP_MS = 20;
constexpr int32_t DEFAULT_VIDEO_WIDTH = 1920;
constexpr int32_t DEFAULT_VIDEO_HEIGHT = 1080;
constexpr int32_t MIN_VIDEO_SIDE = 16;
constexpr int32_t MAX_VIDEO_SIDE = 8192;
constexpr int32_t MAX_SOUND_OFFSET_MS = 60000;  // either way
constexpr int32_t MAX_PNG_JOBS = 64;

// Crisp: integer nearest-neighbour enlargement, the remainder filtered.
// Smooth: bilinear filtering straight from the picture, as on the display.
enum class VideoScale { Nearest, Smooth };

struct CaptureOptions {
    std::string rawDir;   // --raw DIR: whole frame buffers, empty = none
    std::string pngDir;   // --png DIR: visible pictures, empty = none
    std::string wavPath;  // --wav FILE: the sound, empty = none
    int32_t frames = 0;   // --frames N, 0 = the whole show
    int32_t stepMs = DEFAULT_CAPTURE_STEP_MS;  // --step MS
    std::vector<int32_t> only;  // --only k1,k2,...: ascending, no repeats; empty = every frame
    std::string videoPath;      // --video FILE, empty = none
    int32_t videoWidth = DEFAULT_VIDEO_WIDTH;  // --size WxH, both even
    int32_t videoHeight = DEFAULT_VIDEO_HEIGHT;
    VideoScale scale = VideoScale::Nearest;  // --scale nearest|smooth
    bool soundOffsetGiven = false;           // --sound-offset MS
    int32_t soundOffsetMs = 0;               // music start after the first picture
    int32_t pngJobs = 0;                     // --jobs N, 0 = one per processor
    std::string sheetPath;                   // --sheet FILE, empty = none
    bool help = false;                       // --help
    bool version = false;                    // --version
};

struct CaptureOptionsResult {
    bool ok;
    std::string error;  // one line, set when !ok
    CaptureOptions options;
};

// Reads argv[1..argc-1]. Numbers are plain decimal; --frames, --step and
// every --only entry must be at least 1, and frames x step must stay a
// 32-bit millisecond count. --size, --scale and --sound-offset belong to
// --video, which takes every frame (no --only); --jobs belongs to --png.
// Without --help or --version at least one file or directory to write is
// needed.
CaptureOptionsResult parseCaptureOptions(int argc, const char* const* argv);

// Whether frame k (1-based) is to be written.
bool frameSelected(const CaptureOptions& options, int32_t k);

// Frames that cover a show of durationMs at the given step: the last one is
// the first at which the show is over (showIsOver, as in the live frame loop).
int32_t framesForDuration(int32_t durationMs, int32_t stepMs);

// The whole usage for --help; the short one follows a bad command line.
extern const char* const CAPTURE_USAGE;
extern const char* const CAPTURE_SHORT_USAGE;
