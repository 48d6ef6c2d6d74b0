// The capture's video: frames scaled and, with the sound, handed to the encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_sound.h"
#include "tools/capture/encoder_process.h"
#include "tools/capture/output_target.h"
#include "tools/capture/video_scale.h"

// Kept in one place while open: the encoder reads the feed through a pointer.
struct VideoOutput {
    OutputTarget output;
    int32_t frames;
    int32_t stepMs;
    VideoScaler scaler;
    std::vector<uint8_t> frame;  // RGB24, the bars black
    SoundFeed feed;
    EncoderProcess encoder;
};

// The music's start after the first picture: the option, or as live.
int32_t videoSoundOffsetMs(const CaptureOptions& options);

// Starts the encoder for `frames` frames into the prepared output, with
// the playback prepared and the music decoded.
bool openVideo(VideoOutput& video, const OutputTarget& output, const CaptureOptions& options, int32_t frames,
               std::string& error);
// The next frame from the presented picture (RGBA words, stride 400).
bool addVideoFrame(VideoOutput& video, const uint32_t* picture, std::string& error);
// Lets the encoder finish, checks that the file holds the picture and the
// sound, and gives it its name.
bool finishVideo(VideoOutput& video, std::string& error);
// Stops the encoder and removes the partial file.
void abandonVideo(VideoOutput& video);
// "FILE: 1920x1080, 1:30.98, 94.1 MB" for the end of the run.
std::string videoSummary(const VideoOutput& video);
