// Command line of the offline capture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t DEFAULT_CAPTURE_STEP_MS = 20;

struct CaptureOptions {
    std::string rawDir;   // --raw DIR: whole frame buffers, empty = none
    std::string pngDir;   // --png DIR: visible pictures, empty = none
    std::string wavPath;  // --wav FILE: the sound, empty = none
    int32_t frames = 0;   // --frames N, 0 = the whole show
    int32_t stepMs = DEFAULT_CAPTURE_STEP_MS;  // --step MS
    std::vector<int32_t> only;  // --only k1,k2,...: ascending, no repeats; empty = every frame
    bool help = false;          // --help
};

struct CaptureOptionsResult {
    bool ok;
    std::string error;  // one line, set when !ok
    CaptureOptions options;
};

// Reads argv[1..argc-1]. Numbers are plain decimal; --frames, --step and
// every --only entry must be at least 1, and frames x step must stay a
// 32-bit millisecond count.
CaptureOptionsResult parseCaptureOptions(int argc, const char* const* argv);

// Whether frame k (1-based) is to be written.
bool frameSelected(const CaptureOptions& options, int32_t k);

// Frames that cover a show of durationMs at the given step: the last one is
// the first whose time reaches durationMs, as in the live frame loop.
int32_t framesForDuration(int32_t durationMs, int32_t stepMs);

extern const char* const CAPTURE_USAGE;
