// The audio callback that plays the decoded music, and the end-of-music signal.
#pragma once
#include <cstdint>

struct PaStreamCallbackTimeInfo;  // the audio library's timing record (unused)

// Callback results, the same values as the audio library's paContinue and paComplete.
constexpr int PA_CONTINUE = 0;
constexpr int PA_COMPLETE = 1;

constexpr float MUSIC_VOLUME = 0.97f;

// Frames of every buffer the callback fills: the music is handed over in
// these steps whatever period the sound device runs at.
constexpr int32_t AUDIO_BUFFER_FRAMES = 32;

// Set on the main thread before the stream starts.
struct AudioState {
    void* stream;  // the library's stream handle, null until opened
    float volume;  // gain of every sample, MUSIC_VOLUME once initAudio ran
};
extern AudioState audioState;

// s / 32767, times volume, times 32767, in single precision and in that order,
// truncated toward zero.
inline int16_t scaleSample(int16_t s, float volume) {
    float v = static_cast<float>(s) / 32767.0f;
    v = v * volume;
    v = v * 32767.0f;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

// The playback state as the audio start-up leaves it: the volume set, both
// positions at the start, nothing to play until the music is decoded.
void preparePlayback();
// Lets the callback play the decoded music (done as the stream starts).
void beginPlayback();

// Stream callback: fills output with frameCount stereo frames from the
// MusicBuffers at userData. Runs on the library's thread; it neither locks,
// allocates nor calls the system. Returns PA_CONTINUE or PA_COMPLETE.
int audioCallback(const void* input, void* output, unsigned long frameCount,
                  const PaStreamCallbackTimeInfo* timeInfo, unsigned long statusFlags,
                  void* userData);

// Device periods of silence handed over after the last buffer before the
// stream completes: the audio library drops what the device still holds when
// a stream completes, so silence must push the last of the music through it.
// Eight periods outlast the stream's device buffer of about four.
constexpr int32_t TRAILING_SILENCE_PERIODS = 8;
static_assert(TRAILING_SILENCE_PERIODS > 0, "the period of the last buffer never completes the stream");

// Stream callback for a device period of frameCount frames (a multiple of
// AUDIO_BUFFER_FRAMES): runs audioCallback on each AUDIO_BUFFER_FRAMES of it in
// turn, so the samples and the end of the music are those of 32-frame
// buffers. Once a buffer completes the stream, the rest of that period and
// TRAILING_SILENCE_PERIODS more periods are silence; the last of them returns
// PA_COMPLETE. Same thread rules as audioCallback.
int periodCallback(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, unsigned long statusFlags,
                   void* userData);

// Marks the music finished and asks the main loop to end the show. Safe on any
// thread: it only stores two atomic flags and never touches the stream.
void stopMusic();
