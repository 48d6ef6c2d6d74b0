// The demo's command line: the show with no argument, or a short answer.
#include "core/command_line.h"

#include <cstring>

// main prints this with fputs, so a percent sign needs no escaping and the text must bring its own
// last newline. cardN and REASON stand for values filled in at run time. The OpenGL ES wording is
// also built in runDemo: change both together.
const char* const DEMO_HELP =
    "usage: cathode-requiem [--help | --version]\n"
    "A real-time audiovisual demo: about 90 seconds of music and five scenes drawn\n"
    "in software, full screen on a text console (DRM/KMS) or in a desktop's window\n"
    "(Wayland or X11). Started with no argument, it plays the show.\n"
    "\n"
    "The show ends by itself when the music is over, or at once on Escape, on\n"
    "closing its window, or on SIGTERM, SIGINT (Ctrl+C), SIGQUIT or SIGHUP; it then\n"
    "prints its credits, gives the screen back and exits with status 0.\n"
    "\n"
    "A failure that stops it prints one line on standard error and exits with\n"
    "status 1:\n"
    "  cathode-requiem: no display: no display server connection and no DRM device in /dev/dri\n"
    "  cathode-requiem: no display: no screen is connected to any DRM card\n"
    "  cathode-requiem: cannot open /dev/dri/cardN: permission denied (to run from a console, join the video group)\n"
    "  cathode-requiem: /dev/dri/cardN is in use by another program (is a desktop running? then start the demo from inside it)\n"
    "  cathode-requiem: cannot create a GBM device on /dev/dri/cardN: ...\n"
    "  cathode-requiem: cannot set up OpenGL ES on the display: REASON\n"
    "  cathode-requiem: cannot start the audio stream: REASON\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n";

// Goes with exit status 2, which tells a mistyped command from a show that failed with 1.
const char* const DEMO_USAGE_LINE =
    "usage: cathode-requiem [--help | --version] (with no argument it plays the show)\n";

// Only classifies: main does the printing and picks the exit status.
DemoRequest demoRequest(int argc, const char* const* argv) {
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) return DemoRequest::Show;
    // Counted before any text is compared, so "--help --version" (argc 3) is a misuse, not a
    // request for help.
    if (argc > 2) return DemoRequest::Misuse;
    // The whole argument has to match, case included: "-h", "--HELP" or an empty string ends as
    // Misuse.
    if (std::strcmp(argv[1], "--help") == 0) return DemoRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0) return DemoRequest::Version;
    return DemoRequest::Misuse;
}
