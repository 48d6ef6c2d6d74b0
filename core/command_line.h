// What the demo's command line asks for: the show, its help, its version.
#pragma once

// The show takes no argument; --help and --version answer and exit.
enum class DemoRequest { Show, Help, Version, Misuse };

// From argv[1..argc-1]: no argument is the show, a lone --help or --version
// its answer, anything else a misuse.
DemoRequest demoRequest(int argc, const char* const* argv);

// The answer to --help, on standard output.
extern const char* const DEMO_HELP;
// The one line on standard error for a misuse.
extern const char* const DEMO_USAGE_LINE;
