// Music decoding (placeholder until the soundtrack lands: nothing decodes).
#include "audio/music_decoder.h"

MusicInfo musicInfo{0, 0.0};

const uint8_t* embeddedMusic() { return nullptr; }
int32_t embeddedMusicSize() { return 0; }
bool decodeMusic(const uint8_t*, int32_t, int32_t) { return false; }
