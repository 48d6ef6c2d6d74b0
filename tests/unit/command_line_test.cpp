// The demo's command line: only no argument starts the show.
#include <gtest/gtest.h>

#include <vector>

#include "core/command_line.h"

// Feeds demoRequest whole argument lists and compares the request it returns, then checks the
// usage and help texts. An option counts only when it is the sole argument and matches exactly, so
// "--help=" and "--help" with "--version" are both misuse.
TEST(CommandLine, OnlyNoArgumentStartsTheShow) {
    struct Case { std::vector<const char*> args; DemoRequest request; };
    const Case cases[] = {
        {{}, DemoRequest::Show},
        {{"--help"}, DemoRequest::Help},
        {{"--version"}, DemoRequest::Version},
        {{"-h"}, DemoRequest::Misuse},
        {{"--hlep"}, DemoRequest::Misuse},
        {{""}, DemoRequest::Misuse},
        {{"help"}, DemoRequest::Misuse},
        {{"--help", "--version"}, DemoRequest::Misuse},
        {{"--version", "x"}, DemoRequest::Misuse},
        {{"--help="}, DemoRequest::Misuse},
    };
    for (const Case& c : cases) {
        // The program's name takes index 0, so a lone "--help" arrives with a count of 2. No null
        // pointer ends this list, so the count alone bounds it.
        std::vector<const char*> argv = {"cathode-requiem"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(demoRequest(static_cast<int>(argv.size()), argv.data()), c.request)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
    // A zero argc (an exec with an empty argv) is the show too.
    EXPECT_EQ(demoRequest(0, nullptr), DemoRequest::Show);
}

TEST(CommandLine, MisuseIsOneLineAndHelpNamesTheEndsAndFailures) {
    const std::string usage = DEMO_USAGE_LINE;
    // The first line feed being the last character proves that the text is one complete line.
    EXPECT_EQ(usage.find('\n'), usage.size() - 1);
    const std::string help = DEMO_HELP;
    for (const char* part : {"usage: cathode-requiem", "Escape", "SIGTERM", "status 1", "no display:",
                             "cannot start the audio stream"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}
