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
        bool quitAfter;
    };
    struct Case { const char* what; int32_t frames; std::vector<Step> steps; };
    const Case cases[] = {
        {"nothing decoded", 0, {{PA_COMPLETE, 0, 0, true, true}}},
        {"a short last buffer is padded", 40,
         {{PA_CONTINUE, 32, 8, false, false}, {PA_COMPLETE, 8, 0, true, false}}},
        {"a whole last buffer, then the end", 64,
         {{PA_CONTINUE, 32, 32, false, false}, {PA_CONTINUE, 32, 0, true, false},
          {PA_COMPLETE, 0, 0, true, true}}},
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
            EXPECT_EQ(quitRequested.load(), s.quitAfter ? 1 : 0);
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
// trailing periods that complete the stream.
TEST_F(AudioCallback, APeriodHoldsTheBuffersThatThirtyTwoFrameCallsWouldHandOver) {
    constexpr unsigned long PERIOD = 8 * BUFFER_FRAMES;
    struct Case { const char* what; int32_t frames; int periods; bool quitAtEnd; };
    const Case cases[] = {
        {"nothing decoded", 0, 1, true},
        {"ends inside a buffer", 40, 1, false},
        {"ends on a buffer's end", 64, 1, true},
        {"ends on the period's end, completed by the next period", int32_t(PERIOD), 2, true},
        {"several periods", int32_t(2 * PERIOD + 3 * BUFFER_FRAMES), 3, true},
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
        quitRequested = 0;
        std::vector<int16_t> handedOver(2 * PERIOD * periods, GARBAGE);
        for (int p = 0; p < periods; ++p) {
            const int result = periodCallback(nullptr, handedOver.data() + 2 * PERIOD * p, PERIOD, nullptr, 0,
                                              &musicBuffers);
            EXPECT_EQ(result, p + 1 == periods ? PA_COMPLETE : PA_CONTINUE) << "period " << p;
        }
        EXPECT_EQ(handedOver, expectedOut);
        EXPECT_EQ(musicBuffers.playback.leftPosition, c.frames);
        EXPECT_TRUE(musicBuffers.playback.musicFinished);
        EXPECT_EQ(quitRequested.load(), c.quitAtEnd ? 1 : 0);
    }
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
