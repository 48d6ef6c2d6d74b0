// The encoder as a child process fed through pipes: frames, sound, messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/capture/capture_sound.h"

constexpr int32_t SOUND_CHUNK_FRAMES = 1024;
constexpr size_t ENCODER_LINE_SIZE = 512;

struct EncoderProcess {
    int pid;       // 0 when not running
    int frames;    // write ends, -1 once closed
    int sound;
    int messages;  // read end of the encoder's standard error
    SoundFeed* feed;
    int16_t chunk[2 * SOUND_CHUNK_FRAMES];
    size_t chunkBytes;  // of chunk, not yet written
    size_t chunkSent;
    char firstLine[ENCODER_LINE_SIZE];  // the first line it printed: the cause of a failure
    char line[ENCODER_LINE_SIZE];      // the line being read
    size_t lineLength;
};

// Starts argv[0] (looked up in PATH, no shell) with the pipes in place; the
// sound comes from feed as the encoder asks for it. The encoder runs in its
// own process group, so that Ctrl+C reaches the capture only, which ends it.
bool startEncoder(EncoderProcess& encoder, const std::vector<std::string>& argv, SoundFeed* feed,
                  std::string& error);
// Writes one frame, passing sound and reading messages meanwhile.
bool sendFrame(EncoderProcess& encoder, const uint8_t* data, size_t size, std::string& error);
// Ends the frames, passes the rest of the sound and waits for the encoder
// to finish; error carries the first line it printed when it fails (it
// prints errors only: the first is the cause, the later ones follow from it).
bool finishEncoder(EncoderProcess& encoder, std::string& error);
// The stream types ("video", "audio", one per line) that the encoder's
// prober finds in file; false when the prober is missing or fails.
bool probeStreamTypes(const std::string& file, std::string& types);
// Kills the encoder, if running, and waits for it.
void abortEncoder(EncoderProcess& encoder);
