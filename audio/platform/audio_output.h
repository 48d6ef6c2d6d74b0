// The callback-driven audio output stream of the decoded music.
#pragma once

// Prepares the audio library and the playback state; returns the library's code.
int initAudio();
// Opens and starts the stream; on a library error stops the music and returns false.
bool startMusic();
// Marks the music finished and asks the main loop to end the show.
void stopMusic();
