// Files of the capture: frames, the sound, and the progress line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/capture/capture_options.h"

// DIR/frame_NNNNN.EXT with k in at least five digits.
std::string captureFramePath(const std::string& dir, int32_t k, const char* extension);

// Whether dir is an existing directory this process may create files in;
// sets error to a one-line reason otherwise.
bool checkOutputDirectory(const std::string& dir, std::string& error);

// Files being written that a signal removes, one slot per writer: the PNG
// writers (0 .. MAX_PNG_JOBS - 1, 0 also for raw frames), the sound, the video.
constexpr int PENDING_SOUND = MAX_PNG_JOBS;
constexpr int PENDING_VIDEO = MAX_PNG_JOBS + 1;
void notePendingFile(int slot, const std::string& temporary);
void clearPendingFile(int slot);
// The encoder process, killed (and waited for) before the files go.
void notePendingProcess(int pid);
void clearPendingProcess();

// The directory a file path names its file in ("." for a bare name).
std::string parentDirectory(const std::string& path);

// Writes size bytes to path through a temporary file in the same directory
// that is renamed over path once complete, so a failed write leaves no
// partial file behind. Sets error on failure.
bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string& error,
                         int slot = 0);

// The whole frame buffer (400 x 227) as little-endian RGB565.
bool writeRawFrame(const std::string& path, const uint16_t* frame, int32_t pixels, std::string& error);

// The visible rows of the picture, widened as for presentation, as an RGBA
// PNG. rgba holds width x rows words (bytes R, G, B, A in memory); the file
// is encoded into scratch and written through pending slot `slot`.
bool writePngFrame(const std::string& path, const uint32_t* rgba, int32_t width, int32_t rows,
                   std::vector<uint8_t>& scratch, int slot, std::string& error);

// A 16-bit stereo PCM WAV file written in pieces into a temporary file that
// takes its name only when finished; abandoned, it is removed.
struct WavWriter {
    std::string path;
    std::string temporary;
    void* file;  // FILE*, null when not open
    int64_t frames;
    int32_t sampleRate;
};
bool openWav(WavWriter& wav, const std::string& path, int32_t sampleRate, std::string& error);
// Appends frameCount interleaved stereo frames (left first).
bool appendWav(WavWriter& wav, const int16_t* samples, int32_t frameCount, std::string& error);
// Completes the header and gives the file its name.
bool finishWav(WavWriter& wav, std::string& error);
void abandonWav(WavWriter& wav);

// From now on SIGINT, SIGTERM and SIGHUP remove the file being written (its
// temporary) and end the process with status 128 + the signal number.
void removePartialFilesOnSignal();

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
