// The callback-driven audio output stream of the decoded music.
#pragma once
#include <cstdint>

#include "audio/music_playback.h"  // stopMusic

// Prepares the audio library and the playback state; returns the library's code.
int initAudio();
// Opens and starts the stream for a show whose clock started at startUs on
// the monotonic clock (clockUs); returns at show time LIVE_SOUND_DELAY_MS.
// On a library error reports it on standard error, stops the music and
// returns false.
bool startMusic(int64_t startUs);
// Opens and starts a stereo 16-bit stream on the default output device (on
// a console, first on the card of the picture's screen: pictureAlsaDevice),
// its music due at show time LIVE_SOUND_DELAY_MS; with no such device opens
// nothing and returns 0. Returns the library's code.
int openMusicStream(double sampleRate, int64_t startUs);
// True once a stream has been opened for the music (there is a device).
bool audioStreamOpen();
// Ends the music at shutdown, as stopMusic does. Returns true when the
// callback had already handed over the whole music: the sound still queued
// in the device may then play out (waitForPlayOut). After escape, a signal or
// the show's time limit it returns false: the next buffer is already silence.
bool endMusic();
// Waits until the device has played the sound the stream holds, at most 500 ms.
void waitForPlayOut();
