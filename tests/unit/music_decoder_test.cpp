// Decoding of the embedded soundtrack and of damaged copies of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "audio/music_decoder.h"
#include "core/show_start.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

constexpr int32_t MUSIC_FRAMES = 3967488;

std::vector<uint8_t> embeddedCopy() {
    return std::vector<uint8_t>(embeddedMusic(), embeddedMusic() + embeddedMusicSize());
}

// Byte offset of the n-th Ogg page (0-based), or -1.
int32_t pageOffset(const std::vector<uint8_t>& s, int n) {
    for (size_t i = 0; i + 4 <= s.size(); ++i) {
        if (std::memcmp(&s[i], "OggS", 4) == 0 && n-- == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

bool decode(const std::vector<uint8_t>& s, int32_t rate = 44100) {
    return decodeMusic(s.data(), static_cast<int32_t>(s.size()), rate);
}

void expectSilentFrom(int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        if (musicBuffers.left[i] != 0 || musicBuffers.right[i] != 0) {
            FAIL() << "sample left after the end at frame " << i;
        }
    }
}

TEST(DecodeMusic, SplitsTheEmbeddedStreamIntoChannelsAndSilencesTheRest) {
    ASSERT_EQ(std::memcmp(embeddedMusic(), "OggS", 4), 0);

    // An independent decode of the same bytes is the reference.
    int channels = 0, rate = 0;
    short* reference = nullptr;
    const int frames = stb_vorbis_decode_memory(embeddedMusic(), embeddedMusicSize(),
                                                &channels, &rate, &reference);
    ASSERT_EQ(frames, MUSIC_FRAMES);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, 44100);

    ASSERT_TRUE(decodeMusic(embeddedMusic(), embeddedMusicSize(), 44100));
    EXPECT_EQ(musicInfo.framesDecoded, MUSIC_FRAMES);
    EXPECT_EQ(musicInfo.sampleRate, 44100.0);
    EXPECT_EQ(musicBuffers.playback.leftPosition, 0);
    EXPECT_EQ(musicBuffers.playback.rightPosition, 0);
    EXPECT_EQ(musicBuffers.playback.framesRemaining, MUSIC_FRAMES);
    EXPECT_NE(std::memcmp(musicBuffers.left, musicBuffers.right, sizeof(int16_t) * 44100), 0);
    int32_t mismatches = 0;
    for (int32_t i = 0; i < MUSIC_FRAMES; ++i) {
        if (musicBuffers.left[i] != reference[2 * i] || musicBuffers.right[i] != reference[2 * i + 1]) {
            ++mismatches;
        }
    }
    std::free(reference);
    EXPECT_EQ(mismatches, 0);
    expectSilentFrom(MUSIC_FRAMES, MUSIC_FRAMES + 65536);
    EXPECT_EQ(musicBuffers.left[MUSIC_CAPACITY_FRAMES - 1], 0);
    EXPECT_EQ(musicBuffers.right[MUSIC_CAPACITY_FRAMES - 1], 0);

    // The show lasts the music plus one second.
    const double seconds = static_cast<uint32_t>(musicInfo.framesDecoded) / musicInfo.sampleRate;
    EXPECT_EQ(static_cast<int32_t>((seconds + 1.0) * 1000.0), 90965);
}

// Captures without sound take the show's length from the stream's recorded
// length; for the embedded music it must be the decoded one to the frame.
TEST(RecordedMusicFrames, AreTheDecodedFramesOfTheEmbeddedMusic) {
    const int32_t recorded = recordedMusicFrames(embeddedMusic(), embeddedMusicSize());
    bool decoded = false;
    const int32_t durationMs = unpackShowMusic(decoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(recorded, musicInfo.framesDecoded);
    EXPECT_EQ(showDurationWithoutSound(), durationMs);
}

// A shorter stream after a longer one: the longer one's samples beyond the new
// end must read as silence, though the tail is cleared only where it was written.
TEST(DecodeMusic, AShorterDecodeClearsWhatALongerOneLeftBehind) {
    ASSERT_TRUE(decodeMusic(embeddedMusic(), embeddedMusicSize(), 44100));
    std::vector<uint8_t> cut = embeddedCopy();
    cut.resize(cut.size() / 3);
    ASSERT_TRUE(decode(cut, 22050));
    EXPECT_EQ(musicInfo.sampleRate, 22050.0);  // the caller's rate, not the stream's
    const int32_t frames = musicInfo.framesDecoded;
    ASSERT_GT(frames, 0);
    ASSERT_LT(frames, MUSIC_FRAMES / 2);
    EXPECT_EQ(musicBuffers.playback.framesRemaining, frames);
    expectSilentFrom(frames, MUSIC_FRAMES + 64);
}

// A stream whose headers cannot be read fails and leaves everything as it was.
TEST(DecodeMusic, DamagedHeadersFailAndChangeNothing) {
    const std::vector<uint8_t> good = embeddedCopy();
    const int32_t setupPage = pageOffset(good, 1);
    const int32_t firstAudioPage = pageOffset(good, 2);
    ASSERT_GT(setupPage, 0);
    ASSERT_GT(firstAudioPage, setupPage);

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut inside the headers", {good.begin(), good.begin() + firstAudioPage / 2}});
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"page magic", magic});
    std::vector<uint8_t> ident = good;
    std::memset(&ident[28], 0xAA, setupPage - 28);
    cases.push_back({"identification header", ident});
    std::vector<uint8_t> setup = good;
    for (int32_t i = setupPage + 200; i < firstAudioPage; i += 7) setup[i] ^= 0x5A;
    cases.push_back({"setup header", setup});

    for (const Case& c : cases) {
        musicInfo = MusicInfo{1234, 22050.0};
        musicBuffers.playback.leftPosition = 5;
        musicBuffers.playback.rightPosition = 6;
        musicBuffers.playback.framesRemaining = 0;
        musicBuffers.left[0] = 77;
        musicBuffers.right[7] = -77;
        EXPECT_FALSE(decodeMusic(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), 44100)) << c.what;
        EXPECT_EQ(recordedMusicFrames(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), 0) << c.what;
        EXPECT_EQ(musicInfo.framesDecoded, 1234) << c.what;
        EXPECT_EQ(musicInfo.sampleRate, 22050.0) << c.what;
        EXPECT_EQ(musicBuffers.playback.leftPosition, 5) << c.what;
        EXPECT_EQ(musicBuffers.playback.rightPosition, 6) << c.what;
        EXPECT_EQ(musicBuffers.playback.framesRemaining, 0) << c.what;
        EXPECT_EQ(musicBuffers.left[0], 77) << c.what;
        EXPECT_EQ(musicBuffers.right[7], -77) << c.what;
    }
    EXPECT_FALSE(decodeMusic(nullptr, 0, 44100));
}

// Damage behind the headers decodes shorter or garbled, but always into a
// consistent state.
TEST(DecodeMusic, DamageAfterTheHeadersDecodesWhatItCan) {
    const std::vector<uint8_t> good = embeddedCopy();
    const int32_t firstAudioPage = pageOffset(good, 2);
    ASSERT_GT(firstAudioPage, 0);

    std::mt19937 random(2015);
    std::vector<uint8_t> flipped = good;
    for (int k = 0; k < 3000; ++k) {
        size_t i = firstAudioPage + random() % (good.size() - firstAudioPage);
        flipped[i] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    std::vector<uint8_t> zeroed = good;
    std::memset(&zeroed[zeroed.size() / 3], 0, zeroed.size() / 10);
    std::vector<uint8_t> cutMidPage(good.begin(), good.begin() + firstAudioPage + 1000);

    for (const std::vector<uint8_t>* damaged : {&flipped, &zeroed, &cutMidPage}) {
        if (!decode(*damaged)) continue;  // failing is allowed, crashing is not
        const int32_t frames = musicInfo.framesDecoded;
        EXPECT_GE(frames, 0);
        EXPECT_LE(frames, MUSIC_FRAMES);
        EXPECT_EQ(musicBuffers.playback.framesRemaining, frames);
        expectSilentFrom(frames, MUSIC_FRAMES);
    }
}

}  // namespace
