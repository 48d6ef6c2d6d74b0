// The audio callback: buffers handed over, the end of the music, the gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "base/quit_flag.h"

namespace {

constexpr unsigned long BUFFER_FRAMES = AUDIO_BUFFER_FRAMES;
constexpr int32_t FIXTURE_FRAMES = 65536;
constexpr int16_t GARBAGE = 0x5555;
constexpr int32_t RATE = 44100;

// The duration of a frame count in microseconds, truncated.
int64_t periodUs(int64_t frames) { return frames * 1000000 / RATE; }

class AudioCallback : public ::testing::Test {
protected:
    void SetUp() override {
        audioState.volume = MUSIC_VOLUME;
        quitRequested = 0;
        // Every 16-bit value once: left rising, right falling.
        for (int32_t i = 0; i < FIXTURE_FRAMES; ++i) {
            musicBuffers.left[i] = static_cast<int16_t>(i - 32768);
            musicBuffers.right[i] = static_cast<int16_t>(32767 - i);
        }
        start(0);
    }
    void TearDown() override {
        std::memset(musicBuffers.left, 0, sizeof(int16_t) * FIXTURE_FRAMES);
        std::memset(musicBuffers.right, 0, sizeof(int16_t) * FIXTURE_FRAMES);
        quitRequested = 0;
    }
    static void start(int32_t frames) {
        musicBuffers.playback.leftPosition = 0;
        musicBuffers.playback.rightPosition = 0;
        musicBuffers.playback.framesRemaining = frames;
        beginPlayback();
    }
    // One call with an output buffer pre-filled with garbage.
    int call(unsigned long frames = BUFFER_FRAMES) {
        out.assign(2 * frames, GARBAGE);
        return audioCallback(nullptr, out.data(), frames, nullptr, 0, &musicBuffers);
    }
    static int16_t expected(int16_t s) { return static_cast<int16_t>(std::trunc(s * 0.97)); }
    // Output frame i holds music frame `from + i` for the first `music` frames, then zeros.
    void expectOutput(int32_t from, int32_t music) const {
        const int32_t frames = static_cast<int32_t>(out.size() / 2);
        for (int32_t i = 0; i < frames; ++i) {
            const int16_t l = i < music ? expected(musicBuffers.left[from + i]) : 0;
            const int16_t r = i < music ? expected(musicBuffers.right[from + i]) : 0;
            ASSERT_EQ(out[2 * i], l) << "left of frame " << i;
            ASSERT_EQ(out[2 * i + 1], r) << "right of frame " << i;
        }
    }
    std::vector<int16_t> out;
};

TEST_F(AudioCallback, HandsOverTheMusicAndEndsTheStreamAsItRunsOut) {
    struct Step {
        int result;
        int32_t musicFrames;  // music in this buffer, the rest silence
        int32_t remainingAfter;
        bool finishedAfter;
    };
    struct Case { const char* what; int32_t frames; std::vector<Step> steps; };
    const Case cases[] = {
        {"nothing decoded", 0, {{PA_COMPLETE, 0, 0, true}}},
        {"a short last buffer is padded", 40, {{PA_CONTINUE, 32, 8, false}, {PA_COMPLETE, 8, 0, true}}},
        {"a whole last buffer, then the end", 64,
         {{PA_CONTINUE, 32, 32, false}, {PA_CONTINUE, 32, 0, true}, {PA_COMPLETE, 0, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.frames);
        quitRequested = 0;
        int32_t position = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(call(), s.result);
            expectOutput(position, s.musicFrames);
            position += s.musicFrames;
            EXPECT_EQ(musicBuffers.playback.leftPosition, position);
            EXPECT_EQ(musicBuffers.playback.rightPosition, position);
            EXPECT_EQ(musicBuffers.playback.framesRemaining, s.remainingAfter);
            EXPECT_EQ(musicBuffers.playback.musicFinished.load(), s.finishedAfter);
            // The show ends when the music is due, not when it is handed over.
            EXPECT_EQ(quitRequested.load(), 0);
        }
    }
}

TEST_F(AudioCallback, StopMusicCompletesTheNextCallWithSilence) {
    start(FIXTURE_FRAMES);
    EXPECT_EQ(call(), PA_CONTINUE);
    stopMusic();
    EXPECT_TRUE(musicBuffers.playback.musicFinished);
    EXPECT_EQ(quitRequested.load(), 1);
    EXPECT_EQ(call(), PA_COMPLETE);
    expectOutput(0, 0);
    EXPECT_EQ(musicBuffers.playback.leftPosition, 32);
    EXPECT_EQ(musicBuffers.playback.framesRemaining, FIXTURE_FRAMES - 32);
}

// A device period hands over what 32-frame buffers would, in the same order,
// and ends the music on the same buffer; after it only silence, for the
// trailing periods that complete the stream. The periods are heard just when
// their music is due; the end of the music does not end the show.
TEST_F(AudioCallback, APeriodHoldsTheBuffersThatThirtyTwoFrameCallsWouldHandOver) {
    constexpr unsigned long PERIOD = 8 * BUFFER_FRAMES;
    struct Case { const char* what; int32_t frames; int periods; };
    const Case cases[] = {
        {"nothing decoded", 0, 1},
        {"ends inside a buffer", 40, 1},
        {"ends on a buffer's end", 64, 1},
        {"ends on the period's end, completed by the next period", int32_t(PERIOD), 2},
        {"several periods", int32_t(2 * PERIOD + 3 * BUFFER_FRAMES), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What 32-frame calls hand over until one completes the stream.
        start(c.frames);
        std::vector<int16_t> expectedOut;
        for (int result = PA_CONTINUE; result == PA_CONTINUE;) {
            result = call();
            expectedOut.insert(expectedOut.end(), out.begin(), out.end());
        }
        const int periods = c.periods + TRAILING_SILENCE_PERIODS;
        expectedOut.resize(2 * PERIOD * periods, 0);

        start(c.frames);
        prepareMusicSync(0, RATE);
        quitRequested = 0;
        std::vector<int16_t> handedOver(2 * PERIOD * periods, GARBAGE);
        for (int p = 0; p < periods; ++p) {
            const int result = playPeriod(musicBuffers, musicSync, handedOver.data() + 2 * PERIOD * p, PERIOD,
                                          periodUs(p * int64_t(PERIOD)));
            EXPECT_EQ(result, p + 1 == periods ? PA_COMPLETE : PA_CONTINUE) << "period " << p;
        }
        EXPECT_EQ(handedOver, expectedOut);
        EXPECT_EQ(musicBuffers.playback.leftPosition, c.frames);
        EXPECT_TRUE(musicBuffers.playback.musicFinished);
        EXPECT_EQ(quitRequested.load(), 0) << "the music's end is the show clock's to find";
    }
}

// Periods heard at given show times: the silence before the music, the
// music's first frame at the time it is due, the jump ahead of music that
// lags the show, and the lead each period reports.
TEST_F(AudioCallback, TheMusicIsHeardWhenTheShowClockSaysItIsDue) {
    constexpr unsigned long PERIOD = 256;
    constexpr int64_t DUE_US = 514000;
    struct Step {
        int64_t heardAtUs;     // the period's first frame, on the monotonic show clock
        int64_t silentFrames;  // silence before the music in this period
        int32_t fromFrame;     // the music frame that follows
        int64_t leadUs;        // the lead reported (none when the period is all silence)
    };
    struct Case { const char* what; int32_t correctionUs; std::vector<Step> steps; };
    const int64_t p = periodUs(PERIOD);  // 5804 us
    const Case cases[] = {
        {"the music starts inside a period, in step from then on", 0,
         {{DUE_US - p - 1000, int64_t(PERIOD), 0, 0},  // all before the music
          {DUE_US - 1000, 44, 0, 0},                   // 1000 us = 44.1 frames of silence
          {DUE_US - 1000 + p, 0, int32_t(PERIOD) - 44, 0}}},
        {"a device late by less than the resync limit: the music from its start", 0,
         {{DUE_US + 50000, 0, 0, -50000}, {DUE_US + 50000 + p, 0, int32_t(PERIOD), -50000}}},
        {"a device late by more: on the second period the music jumps to the frame that is due", 0,
         {{DUE_US + 300000, 0, 0, -300000}, {DUE_US + 300000 + p, 0, int32_t(PERIOD) + 13230, 0}}},
        {"a stall of a second, then the music jumps ahead to the show", 0,
         {{DUE_US, 0, 0, 0}, {DUE_US + p, 0, int32_t(PERIOD), 0},
          {DUE_US + 2 * p + 1000000, 0, int32_t(2 * PERIOD), -1000000},
          {DUE_US + 3 * p + 1000000, 0, int32_t(3 * PERIOD) + 44100, 0},
          {DUE_US + 4 * p + 1000000, 0, int32_t(4 * PERIOD) + 44100, 0}}},
        {"one odd delay figure moves nothing", 0,
         {{DUE_US, 0, 0, 0}, {DUE_US + p + 500000, 0, int32_t(PERIOD), -500000},
          {DUE_US + 2 * p, 0, int32_t(2 * PERIOD), 0}, {DUE_US + 3 * p + 500000, 0, int32_t(3 * PERIOD), -500000},
          {DUE_US + 4 * p, 0, int32_t(4 * PERIOD), 0}}},
        {"a device that plays fast: ahead, followed by the show clock, never skipped", 0,
         {{DUE_US, 0, 0, 0}, {DUE_US + p - 300, 0, int32_t(PERIOD), 300},
          {DUE_US + 2 * p - 600, 0, int32_t(2 * PERIOD), 600}}},
        {"a device that takes everything at once: the lead grows, the music goes on", 0,
         {{DUE_US, 0, 0, 0}, {DUE_US, 0, int32_t(PERIOD), p}, {DUE_US, 0, int32_t(2 * PERIOD), 2 * p}}},
        {"the show clock 40 ms ahead: the music starts and is judged on it", 40000,
         {{DUE_US - 40000 - 1000, 44, 0, 40000}, {DUE_US - 40000 - 1000 + p, 0, int32_t(PERIOD) - 44, 40000},
          {DUE_US + 100000, 0, int32_t(2 * PERIOD) - 44, -89388},
          {DUE_US + 100000 + p, 0, 6430, 40000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(FIXTURE_FRAMES);
        prepareMusicSync(DUE_US, RATE);
        musicSync.correctionUs = c.correctionUs;
        uint32_t leads = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.heardAtUs);
            out.assign(2 * PERIOD, GARBAGE);
            ASSERT_EQ(playPeriod(musicBuffers, musicSync, out.data(), PERIOD, s.heardAtUs), PA_CONTINUE);
            for (int64_t i = 0; i < s.silentFrames; ++i) {
                ASSERT_EQ(out[2 * i], 0) << "frame " << i;
                ASSERT_EQ(out[2 * i + 1], 0) << "frame " << i;
            }
            const int32_t music = int32_t(PERIOD) - int32_t(s.silentFrames);
            for (int32_t i = 0; i < music; ++i) {
                const size_t at = size_t(2 * (s.silentFrames + i));
                ASSERT_EQ(out[at], expected(musicBuffers.left[s.fromFrame + i])) << "music frame " << i;
                ASSERT_EQ(out[at + 1], expected(musicBuffers.right[s.fromFrame + i])) << "music frame " << i;
            }
            EXPECT_EQ(musicBuffers.playback.leftPosition, s.fromFrame + music);
            EXPECT_EQ(musicBuffers.playback.rightPosition, s.fromFrame + music);
            if (music > 0) ++leads;
            EXPECT_EQ(musicSync.leads.load(), leads);
            if (music > 0) {
                EXPECT_NEAR(musicSync.leadUs.load(), s.leadUs, 25) << "within a frame";
            }
        }
    }
}

// Music that has to jump past its end is over: the period is silence and the
// trailing periods follow.
TEST_F(AudioCallback, AJumpPastTheEndEndsTheMusic) {
    start(1000);
    prepareMusicSync(0, RATE);
    out.assign(2 * 256, GARBAGE);
    EXPECT_EQ(playPeriod(musicBuffers, musicSync, out.data(), 256, 5000000), PA_CONTINUE);
    expectOutput(0, 256);
    EXPECT_EQ(playPeriod(musicBuffers, musicSync, out.data(), 256, 5005804), PA_CONTINUE);
    expectOutput(0, 0);
    EXPECT_EQ(musicBuffers.playback.leftPosition, 1000);
    EXPECT_TRUE(musicBuffers.playback.musicFinished);
    EXPECT_EQ(musicBuffers.playback.trailingPeriods, TRAILING_SILENCE_PERIODS);
}

TEST_F(AudioCallback, ScalesEverySampleByTheVolumeTruncatingTowardZero) {
    struct Case { int16_t in, out; };
    const Case cases[] = {{32767, 31783}, {-32768, -31784}, {16384, 15892},
                          {2, 1}, {1, 0}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(scaleSample(c.in, MUSIC_VOLUME), c.out) << c.in;

    // Every 16-bit value through the callback, buffer after buffer.
    start(FIXTURE_FRAMES);
    for (int32_t from = 0; from < FIXTURE_FRAMES; from += BUFFER_FRAMES) {
        ASSERT_EQ(call(), PA_CONTINUE);
        expectOutput(from, BUFFER_FRAMES);
    }
    EXPECT_TRUE(musicBuffers.playback.musicFinished);
}

}  // namespace
