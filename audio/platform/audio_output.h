// The callback-driven audio output stream of the decoded music.
#pragma once

#include "audio/music_playback.h"  // stopMusic

// Prepares the audio library and the playback state; returns the library's code.
int initAudio();
// Opens and starts the stream; on a library error reports it on standard
// error, stops the music and returns false.
bool startMusic();
// Opens and starts a stereo 16-bit stream on the default output device (on
// a console, first on the card of the picture's screen: pictureAlsaDevice);
// with no such device opens nothing and returns 0. Returns the library's code.
int openMusicStream(double sampleRate);
// Ends the music at shutdown, as stopMusic does. Returns true when the
// callback had already handed over the whole music: the sound still queued
// in the device may then play out (waitForPlayOut). After escape, a signal or
// the show's time limit it returns false: the next buffer is already silence.
bool endMusic();
// Waits until the device has played the sound the stream holds, at most 500 ms.
void waitForPlayOut();
