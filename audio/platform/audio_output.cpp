// Plays the decoded music through the audio library's default output device.
#include "audio/platform/audio_output.h"

#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <algorithm>
#include <string>

#include "audio/music_decoder.h"
#include "audio/output_delay.h"
#include "audio/stream_timing.h"
#include "audio/platform/alsa_device.h"
#include "audio/platform/library_diagnostics.h"
#include "base/console.h"

static_assert(PA_CONTINUE == paContinue && PA_COMPLETE == paComplete,
              "callback results must match the library's");

namespace {

// The device period: a power of two, as the sound servers' own processing
// cycles are; a small period that is not one leaves gaps in the sound there.
constexpr unsigned long FRAMES_PER_PERIOD = 1024;
static_assert(FRAMES_PER_PERIOD % AUDIO_BUFFER_FRAMES == 0,
              "a period must hold whole callback buffers");
// The device buffer asked for: about four such periods at 44100 Hz. With
// 50 ms (two periods) the PipeWire plugin still ran dry now and then on a
// quiet machine when the callback thread was woken one period late.
constexpr double STREAM_LATENCY_S = 0.1;
// Playing out takes the trailing silence, the buffer's length and the sound
// server's own delay.
constexpr long PLAY_OUT_LIMIT_MS = 500;
constexpr long PLAY_OUT_POLL_MS = 5;

// Set before the stream starts, read by its callback: the monotonic time of
// show time 0, and the output latency the stream reports.
int64_t showStartUs = 0;
double streamLatencyS = 0.0;

// The stream's callback: when its period will be heard on the show clock,
// from the monotonic clock now and the delay the library reports for it.
int streamCallback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo* timeInfo,
                   PaStreamCallbackFlags, void* userData) {
    const int64_t nowUs = clockUs();
    const int64_t delayUs = outputDelayUs(timeInfo->outputBufferDacTime, timeInfo->currentTime, streamLatencyS);
    return playPeriod(*static_cast<MusicBuffers*>(userData), musicSync, static_cast<int16_t*>(output), frameCount,
                      nowUs + delayUs - showStartUs);
}

}  // namespace

int initAudio() {
    muteLibraryDiagnostics();
    const int savedStandardError = muteStandardError();
    PaError err = Pa_Initialize();
    restoreStandardError(savedStandardError);
    preparePlayback();
    return err;
}

bool startMusic(int64_t startUs) {
    beginPlayback();
    PaError err = openMusicStream(musicInfo.sampleRate, startUs);
    if (err != paNoError) {
        printErrorLine(std::string("cannot start the audio stream: ") + Pa_GetErrorText(err));
        stopMusic();
        return false;
    }
    return true;
}

int openMusicStream(double sampleRate, int64_t startUs) {
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return paNoError;  // no sound: the show runs silently

    PaStreamParameters output{};
    output.device = device;
    output.channelCount = 2;
    output.sampleFormat = paInt16;
    output.suggestedLatency = STREAM_LATENCY_S;
    output.hostApiSpecificStreamInfo = nullptr;

    PaStream* stream = nullptr;
    PaError err = paInvalidDevice;
    // On a console, the card of the screen the picture is on, by name; the
    // default device when there is none to tell or it refuses.
    const std::string screenDevice = pictureAlsaDevice();
    bool onAlsa = false;
    if (!screenDevice.empty()) {
        PaAlsaStreamInfo named;
        PaAlsa_InitializeStreamInfo(&named);
        named.deviceString = screenDevice.c_str();
        PaStreamParameters byName = output;
        byName.device = paUseHostApiSpecificDeviceSpecification;
        byName.hostApiSpecificStreamInfo = &named;
        err = Pa_OpenStream(&stream, nullptr, &byName, sampleRate, FRAMES_PER_PERIOD, paClipOff,
                            streamCallback, &musicBuffers);
        onAlsa = err == paNoError;
    }
    if (err != paNoError) {
        err = Pa_OpenStream(&stream, nullptr, &output, sampleRate, FRAMES_PER_PERIOD, paClipOff,
                            streamCallback, &musicBuffers);
        onAlsa = Pa_GetHostApiInfo(Pa_GetDeviceInfo(device)->hostApi)->type == paALSA;
    }
    if (err != paNoError) return err;
    audioState.stream = stream;
    // The callback thread runs at real-time priority where the system allows
    // it (else as before): on a busy machine a normal thread misses the
    // device buffer now and then, and each miss is a gap in the sound.
    if (onAlsa) {
        PaAlsa_EnableRealtimeScheduling(stream, 1);
    }

    showStartUs = startUs;
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    streamLatencyS = info != nullptr ? info->outputLatency : 0.0;
    prepareMusicSync(int64_t{LIVE_SOUND_DELAY_MS} * 1000, static_cast<int32_t>(sampleRate));
    err = Pa_StartStream(stream);
    if (err != paNoError) return err;
    // The callback hands over silence until the music is due; the show's
    // first frame comes with it, as before.
    sleepUntilMs((startUs + 999) / 1000 + LIVE_SOUND_DELAY_MS);
    return paNoError;
}

bool audioStreamOpen() { return audioState.stream != nullptr; }

bool endMusic() {
    const bool handedOver = musicBuffers.playback.musicFinished;
    stopMusic();
    return handedOver && audioState.stream != nullptr;
}

void waitForPlayOut() {
    if (audioState.stream == nullptr) return;
    PaStream* stream = static_cast<PaStream*>(audioState.stream);
    // First the callback hands over its trailing silence, which pushes the
    // last of the music out of the device buffer...
    long waited = 0;
    for (; waited < PLAY_OUT_LIMIT_MS && Pa_IsStreamActive(stream) == 1; waited += PLAY_OUT_POLL_MS) {
        Pa_Sleep(PLAY_OUT_POLL_MS);
    }
    // ...then the sound server behind the device may still hold up to the
    // output latency and a period of it, which it plays only while the stream
    // stays open.
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    long rest = 0;
    if (info != nullptr && info->sampleRate > 0) {
        rest = static_cast<long>(1000.0 * (info->outputLatency + FRAMES_PER_PERIOD / info->sampleRate));
    }
    rest = std::min(rest, PLAY_OUT_LIMIT_MS - waited);
    if (rest > 0) Pa_Sleep(rest);
}
