// The scan-out buffers held across page flips, events in time, late, lost
// and flips refused: every buffer is let go of once, and never while it may
// be on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/page_flip_state.h"

namespace {
// Feeds scripted flip events to the page-flip state and compares a one-line text of the outcome
// with the expected one. run() starts each case from a new PageFlipState, passes the steps in
// order to the matching transition function and collects the buffers handed back. The four chars
// only lend their addresses: buffers are compared and named here, never read through.
char a, b, c, d;
void* const A = &a;
void* const B = &b;
void* const C = &c;
void* const D = &d;

enum class Op { ModeSet, Queued, Refused, Completed, TimedOut };
struct Step {
    Op op;
    void* buffer;
};

std::string nameOf(void* buffer) {
    if (buffer == nullptr) return "-";
    if (buffer == A) return "A";
    if (buffer == B) return "B";
    if (buffer == C) return "C";
    return "D";
}

// The buffers let go of, in order, and the state after the last step.
std::string run(const std::vector<Step>& steps) {
    PageFlipState state;
    std::string released;
    for (const Step& step : steps) {
        // Cleared for every step because a timeout hands back nothing: count stays 0 and the loop
        // below adds no name. The buffer given with a TimedOut step is ignored.
        FlipReleases r{{nullptr, nullptr}, 0};
        switch (step.op) {
            case Op::ModeSet: r = pageShownByModeSet(state, step.buffer); break;
            case Op::Queued: r = pageFlipQueued(state, step.buffer); break;
            case Op::Refused: r = pageFlipRefused(state, step.buffer); break;
            case Op::Completed: r = pageFlipCompleted(state, step.buffer); break;
            case Op::TimedOut: pageFlipTimedOut(state); break;
        }
        // Names are joined in release order, so a buffer let go of twice shows as a repeated
        // letter, and a null counted as a release shows as "-".
        for (int i = 0; i < r.count; ++i) released += nameOf(r.buffers[i]);
    }
    return "released " + released + ", shown " + nameOf(state.shown) + ", pending " +
           nameOf(state.pending) + ", lost " + nameOf(state.lost);
}
}  // namespace

TEST(PageFlipState, KeepsEachBufferUntilItIsOffScreen) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
    };
    // The order of the letters matters as much as the set. In the case expecting "CA", the refusal
    // hands C back at once, and A follows only when the late completion of B takes it off the
    // screen.
    const Case cases[] = {
        {"normal flips: each completion lets the previous buffer go",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::Completed, B}, {Op::Queued, C}, {Op::Completed, C},
          {Op::Queued, A}},
         "released AB, shown C, pending A, lost -"},
        {"refused flip: its own buffer goes back, the shown one stays",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::Completed, B}, {Op::Refused, C}},
         "released AC, shown B, pending -, lost -"},
        {"lost event: the next flip taken proves the lost buffer reached the screen",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::TimedOut, nullptr}, {Op::Queued, C}, {Op::Completed, C}},
         "released AB, shown C, pending -, lost -"},
        {"late event while the kernel still refuses: the lost buffer replaces the shown one",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::TimedOut, nullptr}, {Op::Refused, C},
          {Op::Completed, B}},
         "released CA, shown B, pending -, lost -"},
        {"late event read while waiting for the next flip is not taken for it",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::TimedOut, nullptr}, {Op::Queued, C}, {Op::Completed, B},
          {Op::Completed, C}, {Op::Queued, D}, {Op::Completed, D}},
         "released ABC, shown D, pending -, lost -"},
        {"an event for no flip of ours changes nothing",
         {{Op::ModeSet, A}, {Op::Queued, B}, {Op::Completed, C}, {Op::Completed, nullptr}},
         "released , shown A, pending B, lost -"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.steps), c.expected) << c.name;
}
