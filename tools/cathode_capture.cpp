// cathode-capture: the show drawn frame by frame on a simulated clock,
// written as a video, raw frames, PNG pictures, a WAV file or a contact sheet.
#include <cstdio>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"

int main(int argc, char** argv) {
    const CaptureOptionsResult parsed = parseCaptureOptions(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "cathode-capture: %s\n%s", parsed.error.c_str(), CAPTURE_SHORT_USAGE);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(CAPTURE_USAGE, stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("cathode-capture %s\n", CATHODE_VERSION);
        return 0;
    }
    return runCapture(parsed.options);
}
