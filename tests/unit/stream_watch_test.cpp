// Telling a failed sound stream from one that plays, over scripted looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/stream_watch.h"

namespace {
struct Look {
    int activeState;
    bool musicOver;
    uint32_t periods;
    int64_t nowMs;
    StreamHealth expected;
};

void replay(const char* name, const std::vector<Look>& looks) {
    StreamWatch watch;
    for (size_t i = 0; i < looks.size(); ++i) {
        const Look& l = looks[i];
        EXPECT_EQ(judgeStream(watch, l.activeState, l.musicOver, l.periods, l.nowMs), l.expected)
            << name << ", look " << i;
    }
}

// Looks every 20 ms, as the frames come, from fromMs up to toMs, with the
// period count and the answers given.
std::vector<Look> looksEvery20Ms(int64_t fromMs, int64_t toMs, uint32_t periods, StreamHealth expected) {
    std::vector<Look> looks;
    for (int64_t t = fromMs; t <= toMs; t += 20) looks.push_back({1, false, periods, t, expected});
    return looks;
}

std::vector<Look> operator+(std::vector<Look> a, const std::vector<Look>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST(StreamWatch, AStreamIsFailedWhenItStallsEndsOrBreaksBeforeTheMusicsEnd) {
    const int64_t limit = STREAM_STALL_LIMIT_MS;
    replay("callbacks keep coming", {{1, false, 0, 1000, StreamHealth::Playing},
                                     {1, false, 3, 1020, StreamHealth::Playing},
                                     {1, false, 9, 1040, StreamHealth::Playing}});
    // The clock of the stall starts at the first look, when no period has
    // been asked for yet (a stream that never starts calling back).
    replay("never calls back", looksEvery20Ms(500, 500 + limit - 20, 0, StreamHealth::Playing) +
                                   std::vector<Look>{{1, false, 0, 500 + limit, StreamHealth::Stalled}});
    replay("stops calling back", std::vector<Look>{{1, false, 4, 0, StreamHealth::Playing}} +
                                     looksEvery20Ms(20, limit, 7, StreamHealth::Playing) +
                                     std::vector<Look>{{1, false, 7, 20 + limit, StreamHealth::Stalled}});
    // The watching thread held up for 5 s (the process stopped): on the
    // next look the callback may not have run yet, and the stall starts then.
    replay("the process stopped", looksEvery20Ms(0, limit - 1000, 7, StreamHealth::Playing) +
                                      looksEvery20Ms(limit + 4000, 2 * limit + 3980, 7, StreamHealth::Playing) +
                                      std::vector<Look>{{1, false, 7, 2 * limit + 4000, StreamHealth::Stalled}});
    replay("ended by the library", {{1, false, 4, 0, StreamHealth::Playing},
                                    {0, false, 4, 20, StreamHealth::Ended}});
    replay("an error", {{-9988, false, 4, 0, StreamHealth::Broken}});
    // After the music the stream completes by itself: nothing has failed.
    replay("the music is over", {{1, true, 4, 0, StreamHealth::Playing},
                                 {1, true, 4, 10 * limit, StreamHealth::Playing},
                                 {0, true, 4, 10 * limit, StreamHealth::Playing}});
}

TEST(StreamWatch, EachFailureHasALineSayingTheSoundStopped) {
    for (StreamHealth h : {StreamHealth::Stalled, StreamHealth::Ended, StreamHealth::Broken}) {
        EXPECT_EQ(std::string(streamFailureText(h)).rfind("the sound stopped: ", 0), 0u);
    }
    EXPECT_STREQ(streamFailureText(StreamHealth::Playing), "");
    // The stall's line names the limit it waited.
    const std::string stalled = streamFailureText(StreamHealth::Stalled);
    EXPECT_NE(stalled.find(" " + std::to_string(STREAM_STALL_LIMIT_MS / 1000) + " s "), std::string::npos) << stalled;
}
