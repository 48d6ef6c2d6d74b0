// The sound of the show as the audio callback hands it to the device.
#pragma once
#include <string>

// With the music decoded and the playback prepared (preparePlayback),
// calls the audio callback with 32-frame buffers until it completes and
// writes every buffer that held music to a WAV file at path (the buffer of
// a call that finds the music already used up is not part of the sound).
bool writeShowSound(const std::string& path, std::string& error);
