// Plays the decoded music through the audio library's default output device.
#include "audio/platform/audio_output.h"

#include <portaudio.h>
#include <unistd.h>

#include <string>

#include "audio/music_decoder.h"
#include "audio/platform/library_diagnostics.h"

static_assert(PA_CONTINUE == paContinue && PA_COMPLETE == paComplete,
              "callback results must match the library's");

namespace {

constexpr unsigned long FRAMES_PER_BUFFER = 32;
constexpr long OPEN_SETTLE_MS = 512;   // between opening and starting the stream
constexpr long START_SETTLE_MS = 2;    // after starting it

void reportStreamFailure(PaError err) {
    std::string line = "Audio stream failed: ";
    line += Pa_GetErrorText(err);
    line += "\n";
    // One write, so the line never mixes with other output.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

}  // namespace

int initAudio() {
    audioState.volume = MUSIC_VOLUME;
    muteLibraryDiagnostics();
    PaError err = Pa_Initialize();
    restoreLibraryDiagnostics();
    musicBuffers.playback.leftPosition = 0;
    musicBuffers.playback.rightPosition = 0;
    musicBuffers.playback.framesRemaining = 0;
    return err;
}

bool startMusic() {
    musicBuffers.playback.musicFinished = false;
    PaError err = openMusicStream(musicInfo.sampleRate);
    if (err != paNoError) {
        reportStreamFailure(err);
        stopMusic();
        return false;
    }
    return true;
}

int openMusicStream(double sampleRate) {
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return paNoError;  // no sound: the show runs silently

    PaStreamParameters output{};
    output.device = device;
    output.channelCount = 2;
    output.sampleFormat = paInt16;
    output.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
    output.hostApiSpecificStreamInfo = nullptr;

    PaStream* stream = nullptr;
    muteLibraryDiagnostics();
    PaError err = Pa_OpenStream(&stream, nullptr, &output, sampleRate, FRAMES_PER_BUFFER,
                                paClipOff, audioCallback, &musicBuffers);
    restoreLibraryDiagnostics();
    if (err != paNoError) return err;
    audioState.stream = stream;

    Pa_Sleep(OPEN_SETTLE_MS);
    muteLibraryDiagnostics();
    err = Pa_StartStream(stream);
    restoreLibraryDiagnostics();
    if (err != paNoError) return err;
    Pa_Sleep(START_SETTLE_MS);
    return paNoError;
}
