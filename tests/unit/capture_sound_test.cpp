// The capture's sound: what the audio callback hands over, buffer by buffer,
// up to the last buffer that held music.
#define _FILE_OFFSET_BITS 64  // see capture_output_test.cpp

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "tools/capture/capture_sound.h"

namespace {

// Checks the sound the capture takes from the music player, as a WAV file and as a feed read in
// pieces. The tests that play music share the global musicBuffers, so each calls preparePlayback
// first, then fills the buffers with a ramp or decodes the embedded music. writeShowSound writes
// to a scratch file that is read back and removed, while startSoundFeed and nextSound deliver the
// samples directly. Expected values go through scaleSample with MUSIC_VOLUME, and planVideoSound
// is checked on numbers alone.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Makes a new directory and names a file in it that does not exist yet. The caller has to pass the
// result to removeScratch, which deletes both.
std::string scratchPath() {
    char t[] = "/tmp/capture-sound.XXXXXX";
    return std::string(mkdtemp(t)) + "/sound.wav";
}

// The directory is the path up to its last slash, and it can go only once the file in it is gone.
void removeScratch(const std::string& path) {
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}

// The index counts samples, not frames: frame f has its left sample at 2f and its right at 2f + 1.
// Sample 3 is in bytes 50 and 51, after the 44 header bytes.
int16_t sampleAt(const std::vector<uint8_t>& wav, size_t i) {
    return static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
}

OutputTarget outputAt(const std::string& path) {
    OutputTarget target;
    std::string error;
    EXPECT_TRUE(prepareOutput("--wav", path, false, target, error)) << error;
    return target;
}

}  // namespace

// 40 frames: the second buffer takes the last 8 and is padded with silence.
// 64 frames: the third call finds nothing left; its silence is not written.
TEST(CaptureSound, EndsWithTheLastBufferThatHeldMusic) {
    struct Case { int32_t frames; size_t wavFrames; };
    // Lengths come in whole buffers of 32 frames: one frame of music still gives 32, and no music
    // gives a file of the header alone.
    const Case cases[] = {{40, 64}, {64, 64}, {1, 32}, {0, 0}};
    for (const Case& c : cases) {
        preparePlayback();
        // All 64 frames are filled whatever the case's count, so reading past the end of the music
        // would give non-zero samples where silence is expected.
        for (int32_t i = 0; i < 64; ++i) {
            musicBuffers.left[i] = static_cast<int16_t>(1000 + i);
            musicBuffers.right[i] = static_cast<int16_t>(-1000 - i);
        }
        musicBuffers.playback.framesRemaining = c.frames;
        const std::string path = scratchPath();
        std::string error;
        ASSERT_TRUE(writeShowSound(outputAt(path), error)) << error;
        const std::vector<uint8_t> wav = readFile(path);
        // Removed before the size check, which leaves the test at once when it fails.
        removeScratch(path);
        ASSERT_EQ(wav.size(), 44 + 4 * c.wavFrames) << c.frames << " frames";
        for (size_t i = 0; i < c.wavFrames; ++i) {
            const bool music = static_cast<int32_t>(i) < c.frames;
            EXPECT_EQ(sampleAt(wav, 2 * i), music ? scaleSample(static_cast<int16_t>(1000 + i), MUSIC_VOLUME) : 0) << i;
            EXPECT_EQ(sampleAt(wav, 2 * i + 1), music ? scaleSample(static_cast<int16_t>(-1000 - i), MUSIC_VOLUME) : 0) << i;
        }
    }
}

TEST(CaptureSound, IsTheWholeDecodedMusicScaledByTheVolume) {
    preparePlayback();
    ASSERT_TRUE(decodeMusic(embeddedMusic(), embeddedMusicSize(), 44100));
    const uint32_t frames = static_cast<uint32_t>(musicInfo.framesDecoded);
    const std::string path = scratchPath();
    std::string error;
    ASSERT_TRUE(writeShowSound(outputAt(path), error)) << error;
    const std::vector<uint8_t> wav = readFile(path);
    removeScratch(path);
    // Rounds up to whole buffers of 32: 33 frames become 64, and 64 stay 64.
    const size_t expectedFrames = (frames + 31) / 32 * 32;
    ASSERT_EQ(wav.size(), 44 + 4 * expectedFrames);
    for (size_t i = 0; i < expectedFrames; ++i) {
        // Frames past the decoded music are the padding of the last buffer and must be zero.
        const int16_t left = i < frames ? scaleSample(musicBuffers.left[i], MUSIC_VOLUME) : 0;
        const int16_t right = i < frames ? scaleSample(musicBuffers.right[i], MUSIC_VOLUME) : 0;
        ASSERT_EQ(sampleAt(wav, 2 * i), left) << "frame " << i;
        ASSERT_EQ(sampleAt(wav, 2 * i + 1), right) << "frame " << i;
    }
}

TEST(CaptureSound, VideoTrackPlacesTheMusicAfterTheFirstPicture) {
    struct Case { int32_t offsetMs; int64_t videoMs; SoundPlan plan; };
    const Case cases[] = {
        {494, 5000, {21785, 0, 220500}},  // 494 x 44.1 = 21785.4, toward zero
        {0, 20, {0, 0, 882}},
        {-100, 1000, {0, 4410, 44100}},
    };
    for (const Case& c : cases) {
        // A positive offset becomes silence in front, a negative one skips music: -100 ms skips
        // 4410 frames. The total depends on the video's length alone, so 20 ms gives 882 frames.
        const SoundPlan p = planVideoSound(c.offsetMs, c.videoMs, 44100);
        EXPECT_EQ(p.silenceFrames, c.plan.silenceFrames) << c.offsetMs;
        EXPECT_EQ(p.skipFrames, c.plan.skipFrames) << c.offsetMs;
        EXPECT_EQ(p.totalFrames, c.plan.totalFrames) << c.offsetMs;
    }
}

// 64 frames of music (two callback buffers): silence first, skipped music,
// the cut at the video's end, the end of the music, read in odd pieces.
TEST(CaptureSound, FeedGivesSilenceThenMusicUpToTheCut) {
    // The last three fields describe the expected track: frames of silence, the index of the first
    // music frame heard, and how many music frames follow. A plan of 5 silent frames and 20 in all
    // leaves 15 for music.
    struct Case { SoundPlan plan; int32_t silence, firstMusic, musicFrames; };
    const Case cases[] = {
        {{5, 0, 100}, 5, 0, 64},   // the music ends first
        {{5, 0, 20}, 5, 0, 15},    // the video ends first
        {{0, 40, 100}, 0, 40, 24}, // skipped into the second buffer
        {{0, 0, -1}, 0, 0, 64},    // uncut
    };
    for (const Case& c : cases) {
        preparePlayback();
        for (int32_t i = 0; i < 64; ++i) {
            musicBuffers.left[i] = static_cast<int16_t>(1000 + i);
            musicBuffers.right[i] = static_cast<int16_t>(-1000 - i);
        }
        musicBuffers.playback.framesRemaining = 64;
        SoundFeed feed = startSoundFeed(c.plan);
        std::vector<int16_t> track;
        // Seven does not divide 32, so pieces straddle the callback buffers: without silence or
        // skipping, the fifth piece covers frames 28 to 34.
        int16_t piece[2 * 7];
        while (const int32_t n = nextSound(feed, piece, 7)) track.insert(track.end(), piece, piece + 2 * n);
        ASSERT_EQ(track.size(), 2u * (c.silence + c.musicFrames)) << c.plan.skipFrames << "/" << c.plan.totalFrames;
        for (int32_t i = 0; i < c.silence + c.musicFrames; ++i) {
            // Maps a track frame to its music frame: with 40 skipped, track frame 0 is music frame
            // 40. During the silence the result is not used.
            const int32_t m = c.firstMusic + i - c.silence;
            EXPECT_EQ(track[2 * i], i < c.silence ? 0 : scaleSample(static_cast<int16_t>(1000 + m), MUSIC_VOLUME)) << i;
            EXPECT_EQ(track[2 * i + 1], i < c.silence ? 0 : scaleSample(static_cast<int16_t>(-1000 - m), MUSIC_VOLUME)) << i;
        }
    }
}
