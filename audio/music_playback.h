// The audio callback that plays the decoded music in step with the show's clock.
#pragma once
#include <atomic>
#include <cstdint>

struct MusicBuffers;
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
// allocates nor calls the system. Returns PA_CONTINUE, or PA_COMPLETE with
// silence once the music has been handed over (musicFinished): the show's
// end is the main loop's to find, when that music is due.
int audioCallback(const void* input, void* output, unsigned long frameCount,
                  const PaStreamCallbackTimeInfo* timeInfo, unsigned long statusFlags,
                  void* userData);

// Where the music stands against the show clock. The main thread sets the
// first two fields before the stream starts and keeps correctionUs up to
// date; musicStarted belongs to the callback then; the last two are the
// callback's report to the main thread.
struct MusicSync {
    int64_t musicStartUs;  // show time at which the music's first frame is to be heard
    int32_t sampleRate;    // frames per second of the stream
    bool musicStarted;     // the silence before the music has been handed over
    int32_t periodsBehind; // periods in a row that found the music too far behind
    // The show clock's correction: show time = monotonic time since the
    // start + correctionUs.
    std::atomic<int32_t> correctionUs;
    // How far the music is ahead of the monotonic time since the start
    // (negative: behind) as the last period's first music frame is heard, in
    // microseconds: the correction that puts the show clock on the music...
    std::atomic<int32_t> leadUs;
    // ...and how many periods have reported it; 0 until the music plays.
    std::atomic<uint32_t> leads;
};
extern MusicSync musicSync;

// The music that falls further behind the show clock than this (a stalled
// device or process) jumps ahead to where the show is, once that many
// periods in a row find it so: one odd delay figure moves nothing. A smaller
// lag is the show clock's to follow.
constexpr int64_t MUSIC_RESYNC_US = 80000;
constexpr int32_t MUSIC_RESYNC_PERIODS = 2;

// Sets the sync record for a stream of sampleRate whose music's first frame
// is due at show time musicStartUs; no lead reported yet.
void prepareMusicSync(int64_t musicStartUs, int32_t sampleRate);

// Device periods of silence handed over after the last buffer before the
// stream completes: the audio library drops what the device still holds when
// a stream completes, so silence must push the last of the music through it.
// Eight periods outlast the stream's device buffer of about four.
constexpr int32_t TRAILING_SILENCE_PERIODS = 8;
static_assert(TRAILING_SILENCE_PERIODS > 0, "the period of the last buffer never completes the stream");

// Fills a device period of frameCount stereo frames whose first frame will
// be heard heardAtUs after the show's start on the monotonic clock (the show
// time then is that plus sync.correctionUs), keeping the music in step:
// - silence until the music's first frame is due (musicStartUs), so that it
//   is heard then whatever the device's delay;
// - then the music, run through audioCallback AUDIO_BUFFER_FRAMES at a time,
//   so the samples and the end of the music are those of 32-frame buffers;
//   when the music lags the show by more than MUSIC_RESYNC_US in
//   MUSIC_RESYNC_PERIODS periods in a row it first skips to the frame due at
//   that show time; each period reports the music's lead in sync;
// - once a buffer completes the stream, the rest of that period and
//   TRAILING_SILENCE_PERIODS more periods are silence; the last of them
//   returns PA_COMPLETE.
// Same thread rules as audioCallback.
int playPeriod(MusicBuffers& music, MusicSync& sync, int16_t* out, unsigned long frameCount, int64_t heardAtUs);

// Marks the music finished and asks the main loop to end the show. Safe on any
// thread: it only stores two atomic flags and never touches the stream.
void stopMusic();
