// Decoding of the embedded soundtrack into per-channel PCM buffers.
#pragma once
#include <cstdint>

struct MusicInfo {
    int32_t framesDecoded;  // read as unsigned
    double sampleRate;
};
extern MusicInfo musicInfo;

const uint8_t* embeddedMusic();
int32_t embeddedMusicSize();
// Fills the music buffers and musicInfo; false (nothing changed) on failure.
bool decodeMusic(const uint8_t* data, int32_t size, int32_t sampleRate);
