// The sound of the show pulled out of the audio callback as the device
// would take it: for files, videos and the web page's player.
#pragma once
#include <cstdint>

#include "audio/music_playback.h"

// A sound track in stereo frames: silence first, then the music without its
// first skipFrames, all of it cut after totalFrames (-1: not cut).
struct SoundPlan {
    int64_t silenceFrames;
    int64_t skipFrames;
    int64_t totalFrames;
};

// Pulls the track out of the audio callback, piece by piece. The music ends
// with the last callback buffer that held music (padded with silence by the
// callback); a buffer that finds the music used up is not part of it.
struct SoundFeed {
    SoundPlan plan;
    int64_t framesDone;
    bool musicOver;
    int16_t buffer[2 * AUDIO_BUFFER_FRAMES];
    int32_t bufferFrames;  // music frames of buffer not handed out yet
};
// With the music decoded and the playback prepared (preparePlayback).
SoundFeed startSoundFeed(const SoundPlan& plan);
// Up to maxFrames interleaved frames (left first) into out; 0 at the end.
int32_t nextSound(SoundFeed& feed, int16_t* out, int32_t maxFrames);

// Where the playback stands, so that each track of a run can start from
// the same place.
struct PlaybackMark {
    int32_t leftPosition;
    int32_t rightPosition;
    int32_t framesRemaining;
};
PlaybackMark markPlayback();
void rewindPlayback(const PlaybackMark& mark);
