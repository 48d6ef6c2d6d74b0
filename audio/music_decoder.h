// Decoding of the embedded soundtrack into per-channel PCM buffers.
#pragma once
#include <atomic>
#include <cstdint>

// The rate the music is decoded for and played at.
constexpr int32_t MUSIC_SAMPLE_RATE = 44100;

// Interleaved 16-bit values the decoder output may fill: 20185087 stereo frames.
constexpr int32_t DECODE_CAPACITY_SAMPLES = 40370174;
// Frames per channel buffer (about 457.7 s at 44100 Hz).
constexpr int32_t MUSIC_CAPACITY_FRAMES = 20185088;

// Where the audio callback stands in the channel buffers. The positions and
// framesRemaining belong to the callback once the stream has started;
// musicFinished is shared with the main thread.
struct PlaybackState {
    int32_t leftPosition;
    int32_t rightPosition;
    int32_t framesRemaining;
    std::atomic<bool> musicFinished;
    // Silent device periods still to hand over after the stream's last
    // buffer; -1 until that buffer (periodCallback).
    int32_t trailingPeriods;
};

// The decoded music, one buffer per channel; read-only once decoded.
struct MusicBuffers {
    int16_t left[MUSIC_CAPACITY_FRAMES];
    int16_t right[MUSIC_CAPACITY_FRAMES];
    PlaybackState playback;
};
extern MusicBuffers musicBuffers;

struct MusicInfo {
    int32_t framesDecoded;  // read as unsigned
    double sampleRate;      // the rate the stream is played at
};
extern MusicInfo musicInfo;

const uint8_t* embeddedMusic();
int32_t embeddedMusicSize();

// Decodes a whole Ogg Vorbis stream held in memory and copies at most capacity
// interleaved values into destination; returns how many, 0 on failure.
int32_t decodeToBuffer(int16_t* destination, const uint8_t* data, int32_t size, int32_t capacity);

// Stereo frames decodeMusic reports for the stream, taken from the length the
// stream records on its last page instead of decoding every packet; 0 when it
// records none or when the decode would fill the capacity. The recorded length
// is the decoded count only for an intact stream: use it where the samples
// themselves are not needed and the stream is known to be whole.
int32_t recordedMusicFrames(const uint8_t* data, int32_t size);

// Fills the music buffers and musicInfo, the stream taken as stereo and played
// at sampleRate; false (nothing changed) when the stream cannot be decoded.
bool decodeMusic(const uint8_t* data, int32_t size, int32_t sampleRate);
