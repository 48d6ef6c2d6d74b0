// The sound of the show as a WAV file, and the track of a video.
#pragma once
#include <cstdint>
#include <string>

#include "audio/sound_feed.h"
#include "tools/capture/output_target.h"

// The track of a video lasting videoMs whose music starts offsetMs after
// the first picture (before it when negative).
SoundPlan planVideoSound(int32_t offsetMs, int64_t videoMs, int32_t sampleRate);

// The whole music, uncut, as a WAV file; the playback is left at its end.
bool writeShowSound(const OutputTarget& output, std::string& error);
