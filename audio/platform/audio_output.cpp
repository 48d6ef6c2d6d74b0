// Audio output (placeholder until the playback lands: the show is silent).
#include "audio/platform/audio_output.h"

#include "core/screen_config.h"

int initAudio() { return 0; }
bool startMusic() { return true; }
void stopMusic() { quitRequested = 1; }
