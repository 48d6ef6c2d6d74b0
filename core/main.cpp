// Program entry: the command line's answer, or the banner and the whole show.
#include <cstdio>

#include "base/console.h"
#include "core/command_line.h"
#include "core/platform/quit_signals.h"
#include "core/platform/run_demo.h"
#include "core/platform/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a descriptor.
    openClosedStandardStreams();
    // Answered before anything is opened or grabbed: a typo never starts
    // a full-screen show.
    switch (demoRequest(argc, argv)) {
        case DemoRequest::Help: std::fputs(DEMO_HELP, stdout); return 0;
        case DemoRequest::Version: std::printf("cathode-requiem %s\n", CATHODE_VERSION); return 0;
        case DemoRequest::Misuse: std::fputs(DEMO_USAGE_LINE, stderr); return 2;
        case DemoRequest::Show: break;
    }
    // From the first line of the show on, the libraries' own messages stay
    // off the console and a stop request is heard.
    discardLibraryMessages();
    installQuitSignals();
    printLine("< Cathode Requiem >");
    printLine("Start...");
    return runDemo();
}
