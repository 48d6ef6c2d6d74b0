// The sound of the show (placeholder until the playback callback lands).
#include "tools/capture/capture_sound.h"

void prepareCapturePlayback() {}

bool writeShowSound(const std::string& path, std::string& error) {
    error = "cannot write " + path + ": no sound in this build";
    return false;
}
