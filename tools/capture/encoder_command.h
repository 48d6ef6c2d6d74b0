// The encoder's command line for a video of the capture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* ENCODER_PROGRAM = "ffmpeg";
constexpr const char* ENCODER_PACKAGE = "ffmpeg";  // the Debian package that brings it
constexpr const char* PROBE_PROGRAM = "ffprobe";   // in the same package
// The encoder reads the frames on its standard input and the sound on this
// descriptor.
constexpr int ENCODER_SOUND_FD = 3;

struct EncoderSettings {
    int32_t width;       // RGB24 frames of width x height
    int32_t height;
    int32_t stepMs;      // show time between frames
    int32_t sampleRate;  // 16-bit stereo sound
    std::string outputPath;
};

// Frames per second of a step: "50", or a reduced fraction such as "100/3".
std::string frameRateText(int32_t stepMs);

// The partial file the encoder writes, next to path; it keeps path's
// extension, from which the encoder chooses the container.
std::string videoTemporaryPath(const std::string& path);

// argv of the encoder, program name first: raw frames and raw sound in,
// H.264 (4:2:0, BT.709) and AAC out. The output path is handed over as a
// file URL so that no name reads as an option or another protocol.
std::vector<std::string> encoderArguments(const EncoderSettings& settings);

// A line of the encoder without its leading "[component @ 0x...] " tag.
std::string encoderMessage(const std::string& line);
