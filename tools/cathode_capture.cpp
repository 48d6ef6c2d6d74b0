// cathode-capture: the show drawn frame by frame on a simulated clock,
// written as raw frames, PNG pictures and a WAV file.
#include <cstdio>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"

int main(int argc, char** argv) {
    const CaptureOptionsResult parsed = parseCaptureOptions(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "cathode-capture: %s\n%s", parsed.error.c_str(), CAPTURE_USAGE);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(CAPTURE_USAGE, stdout);
        return 0;
    }
    return runCapture(parsed.options);
}
