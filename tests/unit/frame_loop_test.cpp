// The frame loop over a scripted clock and key queue, and over a simulated
// clock that moves only while the loop sleeps or draws.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "base/quit_flag.h"
#include "core/frame_loop.h"

namespace {
// Each clock read returns the next scripted time (the last one repeats).
std::deque<int64_t> clockScript;
std::deque<bool> escapeScript;  // answers of successive escape() calls; false when used up
int escapeCalls = 0;
std::vector<std::pair<int32_t, int32_t>> frames;  // (elapsed, delta) of each drawn frame
int64_t quitAfterFrames = -1;  // another thread setting the flag, seen after that many frames

int64_t scriptedClock() {
    const int64_t t = clockScript.front();
    if (clockScript.size() > 1) clockScript.pop_front();
    return t;
}
bool scriptedEscape() {
    ++escapeCalls;
    if (escapeScript.empty()) return false;
    const bool e = escapeScript.front();
    escapeScript.pop_front();
    return e;
}
void recordFrame(int32_t elapsed, int32_t delta) {
    frames.emplace_back(elapsed, delta);
    if (static_cast<int64_t>(frames.size()) == quitAfterFrames) quitRequested.store(1);
}

void noSleep(int64_t) {}

void run(int64_t start, int32_t duration, std::deque<int64_t> clock, std::deque<bool> escapes) {
    clockScript = std::move(clock);
    escapeScript = std::move(escapes);
    escapeCalls = 0;
    frames.clear();
    quitRequested.store(0);
    runFrameLoop(start, duration, FrameLoopHooks{scriptedClock, scriptedEscape, recordFrame, noSleep, nullptr});
}

using Frames = std::vector<std::pair<int32_t, int32_t>>;
}  // namespace

TEST(FrameLoop, FirstFrameAtOnceThenEveryTwentyMsUntilTheShowEnds) {
    // Start-up took 600 ms after the start time; frames are due from then on.
    run(1000, 700, {1600, 1610, 1619, 1620, 1645, 1650, 1666, 1700}, {});
    // 1700 reaches the duration on a pass whose frame is due: drawn too.
    EXPECT_EQ(frames, (Frames{{600, 600}, {620, 20}, {645, 25}, {666, 21}, {700, 34}}));
    EXPECT_EQ(escapeCalls, 7);  // every pass before the end, none after
}

TEST(FrameLoop, TheMusicsEndEndsTheShowBeforeItsLength) {
    clockScript = {20, 40, 50, 60, 70};
    frames.clear();
    quitRequested.store(0);
    escapeCalls = 0;
    const auto overAt50 = [](int64_t elapsed) { return elapsed >= 50; };
    runFrameLoop(0, 90000, FrameLoopHooks{scriptedClock, scriptedEscape, recordFrame, noSleep, overAt50});
    EXPECT_EQ(frames, (Frames{{20, 20}, {40, 20}}));
    EXPECT_EQ(escapeCalls, 2);
    EXPECT_EQ(quitRequested.load(), 1);
}

TEST(FrameLoop, EndWithoutADueFrameDrawsNoMore) {
    // The end at 45 comes 15 ms after the last frame: the loop ends undrawn.
    run(0, 45, {0, 30, 40, 45}, {});
    EXPECT_EQ(frames, (Frames{{30, 30}}));
}

TEST(FrameLoop, EscapeBehindOtherKeysIsSeenOnePassAtATime) {
    // Three other keys are queued before escape: four passes, no frame due
    // after the first.
    run(0, 90000, {25, 30, 35, 40, 41}, {false, false, false, true});
    EXPECT_EQ(escapeCalls, 4);
    EXPECT_EQ(frames, (Frames{{25, 25}}));
    EXPECT_EQ(quitRequested.load(), 1);
}

TEST(FrameLoop, EscapeOnADuePassStillDrawsThatFrame) {
    run(0, 90000, {20, 40}, {false, true});
    EXPECT_EQ(frames, (Frames{{20, 20}, {40, 20}}));
}

TEST(FrameLoop, QuitFromElsewhereEndsAfterTheCurrentFrame) {
    quitAfterFrames = 2;
    run(0, 90000, {20, 40, 60, 80}, {});
    quitAfterFrames = -1;
    EXPECT_EQ(frames, (Frames{{20, 20}, {40, 20}}));

    // Already set before the loop: not a single frame.
    clockScript = {20};
    frames.clear();
    quitRequested.store(1);
    runFrameLoop(0, 90000, FrameLoopHooks{scriptedClock, scriptedEscape, recordFrame, noSleep, nullptr});
    EXPECT_TRUE(frames.empty());
}

namespace {
int64_t simulatedNow = 0;
int64_t escapeAtMs = -1;  // the escape key arrives then; -1 never
int64_t drawCostMs = 0;
struct Sleep {
    int64_t from, until;
};
std::vector<Sleep> sleeps;

int64_t simulatedClock() { return simulatedNow; }
bool simulatedEscape() { return escapeAtMs >= 0 && simulatedNow >= escapeAtMs; }
void simulatedFrame(int32_t elapsed, int32_t delta) {
    recordFrame(elapsed, delta);
    simulatedNow += drawCostMs;
}
void simulatedSleep(int64_t until) {
    sleeps.push_back({simulatedNow, until});
    if (until > simulatedNow) simulatedNow = until;
}

void runSimulated(int64_t start, int64_t firstMs, int32_t duration) {
    simulatedNow = firstMs;
    sleeps.clear();
    frames.clear();
    quitRequested.store(0);
    runFrameLoop(start, duration,
                 FrameLoopHooks{simulatedClock, simulatedEscape, simulatedFrame, simulatedSleep, nullptr});
}
}  // namespace

TEST(FrameLoop, SleepsInShortStepsAndDrawsEachFrameWhenItIsDue) {
    // Frames take 7 ms to draw; the next is still due 20 ms after the last
    // one's time, not 20 ms after its drawing ended.
    drawCostMs = 7;
    escapeAtMs = -1;
    runSimulated(1000, 1600, 700);
    EXPECT_EQ(frames, (Frames{{600, 600}, {620, 20}, {640, 20}, {660, 20}, {680, 20}, {700, 20}}));
    ASSERT_FALSE(sleeps.empty());
    int64_t lastFrame = 1000 + 600;
    for (const Sleep& s : sleeps) {
        while (lastFrame + 20 <= s.from) lastFrame += 20;
        EXPECT_GT(s.until, s.from);
        EXPECT_LE(s.until - s.from, FRAME_LOOP_WAKE_MS) << "sleep from " << s.from;
        EXPECT_LE(s.until, lastFrame + 20) << "sleep from " << s.from << " passes the due frame";
    }
}

TEST(FrameLoop, EscapeBetweenFramesEndsTheLoopWithinAWakeStepAndNoSleepAfter) {
    drawCostMs = 3;
    escapeAtMs = 1000 + 650;
    runSimulated(1000, 1600, 90000);
    EXPECT_EQ(frames, (Frames{{600, 600}, {620, 20}, {640, 20}}));
    EXPECT_EQ(quitRequested.load(), 1);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_LT(sleeps.back().from, escapeAtMs);
    EXPECT_LE(simulatedNow, escapeAtMs + FRAME_LOOP_WAKE_MS);
}
