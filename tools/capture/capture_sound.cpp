// The sound of the show, taken from the audio callback as the device would.
#include "tools/capture/capture_sound.h"

#include "audio/music_decoder.h"
#include "audio/music_playback.h"
#include "tools/capture/capture_output.h"

namespace {

// The device's buffer size of the live stream.
constexpr int32_t CALLBACK_FRAMES = 32;

}  // namespace

bool writeShowSound(const std::string& path, std::string& error) {
    WavWriter wav;
    if (!openWav(wav, path, MUSIC_SAMPLE_RATE, error)) return false;
    beginPlayback();
    int16_t buffer[2 * CALLBACK_FRAMES];
    while (true) {
        const int32_t before = musicBuffers.playback.leftPosition;
        const int result = audioCallback(nullptr, buffer, CALLBACK_FRAMES, nullptr, 0, &musicBuffers);
        // A call that finds the music used up hands over silence only; the
        // sound ends with the last buffer that held music.
        const bool heldMusic = musicBuffers.playback.leftPosition != before;
        if (heldMusic && !appendWav(wav, buffer, CALLBACK_FRAMES, error)) return false;
        if (result == PA_COMPLETE) break;
    }
    return finishWav(wav, error);
}
