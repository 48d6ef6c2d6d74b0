// Files of the capture: frames, the sound, and the progress line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/capture/output_target.h"

// DIR/frame_NNNNN.EXT with k in at least five digits.
std::string captureFramePath(const std::string& dir, int32_t k, const char* extension);

// Whether dir is an existing directory this process may create files in;
// sets error to a one-line reason otherwise.
bool checkOutputDirectory(const std::string& dir, std::string& error);

// The directory a file path names its file in ("." for a bare name).
std::string parentDirectory(const std::string& path);

// path's name while it is written: DIR/.NAME.part
std::string temporaryPathFor(const std::string& path);

// The whole frame buffer (400 x 227) as little-endian RGB565.
bool writeRawFrame(const std::string& path, const uint16_t* frame, int32_t pixels, std::string& error);

// An RGBA PNG of width x rows words (bytes R, G, B, A in memory) into out.
bool encodePng(const uint32_t* rgba, int32_t width, int32_t rows, std::vector<uint8_t>& out);
// The same without the alpha channel (all opaque): a smaller file.
bool encodeOpaquePng(const uint32_t* rgba, int32_t width, int32_t rows, std::vector<uint8_t>& out);
// The picture encoded into scratch and written as output's partial file
// through pending slot `slot`, not yet named (commitOutput does that).
bool writePngPart(const OutputTarget& output, const uint32_t* rgba, int32_t width, int32_t rows,
                  std::vector<uint8_t>& scratch, int slot, std::string& error);
// Both steps: the visible rows of the picture, widened as for presentation.
bool writePngFrame(const std::string& path, const uint32_t* rgba, int32_t width, int32_t rows,
                   std::vector<uint8_t>& scratch, int slot, std::string& error);

// A 16-bit stereo PCM WAV file of a length known beforehand, written in
// one pass (a FIFO or a device cannot go back to the header); into a
// regular file or a new name through a partial file named when finished.
struct WavWriter {
    OutputTarget output;
    void* file;  // FILE*, null when not open
    int64_t frames;
    int64_t announcedFrames;
    int32_t sampleRate;
};
bool openWav(WavWriter& wav, const OutputTarget& output, int32_t sampleRate, int64_t frames, std::string& error);
// Appends frameCount interleaved stereo frames (left first).
bool appendWav(WavWriter& wav, const int16_t* samples, int32_t frameCount, std::string& error);
// Checks that the announced frames are all there and gives the file its name.
bool finishWav(WavWriter& wav, std::string& error);
void abandonWav(WavWriter& wav);

// Progress on standard error, redrawn in place; silent unless standard
// error is a terminal.
struct CaptureProgress {
    bool enabled;
    int32_t total;
    int64_t startMs;
    int64_t lastShownMs;
    int32_t stepMs;  // show time per frame, for the speed against real time
};
CaptureProgress startProgress(int32_t totalFrames, int32_t stepMs);
void showProgress(CaptureProgress& progress, int32_t framesDone);
void finishProgress(CaptureProgress& progress, int32_t framesDone);
