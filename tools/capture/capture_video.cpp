// The video output of the capture: destination checks, encoder, naming.
#include "tools/capture/capture_video.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/music_decoder.h"
#include "audio/stream_timing.h"
#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/encoder_command.h"

int32_t videoSoundOffsetMs(const CaptureOptions& o) {
    // The first frame shows the picture at one step; the live sound starts
    // LIVE_SOUND_DELAY_MS after the clock.
    return o.soundOffsetGiven ? o.soundOffsetMs : LIVE_SOUND_DELAY_MS - o.stepMs;
}

namespace {

bool fail(VideoOutput& video, std::string& error, const std::string& reason) {
    error = reason;
    abandonVideo(video);
    return false;
}

}  // namespace

bool openVideo(VideoOutput& v, const CaptureOptions& o, int32_t frames, std::string& error) {
    v.path = o.videoPath;
    v.temporary = videoTemporaryPath(o.videoPath);
    v.frames = frames;
    v.stepMs = o.stepMs;
    v.encoder.pid = 0;
    struct stat st;
    if (stat(v.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot write " + v.path + ": it is a directory";
        return false;
    }
    if (!checkOutputDirectory(parentDirectory(v.path), error)) return false;
    // Made here, so that an unwritable place fails before the encoder starts.
    notePendingFile(PENDING_VIDEO, v.temporary);
    const int fd = open(v.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        clearPendingFile(PENDING_VIDEO);
        error = "cannot write " + v.path + ": " + std::strerror(errno);
        return false;
    }
    close(fd);

    v.scaler = makeVideoScaler(o.videoWidth, o.videoHeight, FRAME_WIDTH, screenConfig.visibleRows, o.scale);
    v.frame.assign(static_cast<size_t>(o.videoWidth) * o.videoHeight * 3, 0);
    v.feed = startSoundFeed(
        planVideoSound(videoSoundOffsetMs(o), static_cast<int64_t>(frames) * o.stepMs, MUSIC_SAMPLE_RATE));
    const EncoderSettings settings{o.videoWidth, o.videoHeight, o.stepMs, MUSIC_SAMPLE_RATE, v.temporary};
    std::string reason;
    if (!startEncoder(v.encoder, encoderArguments(settings), &v.feed, reason)) return fail(v, error, reason);
    return true;
}

bool addVideoFrame(VideoOutput& v, const uint32_t* picture, std::string& error) {
    scaleToVideoFrame(v.scaler, picture, FRAME_WIDTH, v.frame.data());
    std::string reason;
    if (!sendFrame(v.encoder, v.frame.data(), v.frame.size(), reason)) return fail(v, error, reason);
    return true;
}

bool finishVideo(VideoOutput& v, std::string& error) {
    std::string reason;
    if (!finishEncoder(v.encoder, reason)) return fail(v, error, reason);
    if (std::rename(v.temporary.c_str(), v.path.c_str()) != 0) {
        return fail(v, error, "cannot write " + v.path + ": " + std::strerror(errno));
    }
    clearPendingFile(PENDING_VIDEO);
    return true;
}

void abandonVideo(VideoOutput& v) {
    abortEncoder(v.encoder);
    unlink(v.temporary.c_str());
    clearPendingFile(PENDING_VIDEO);
}

std::string videoSummary(const VideoOutput& v) {
    struct stat st;
    const double megabytes = stat(v.path.c_str(), &st) == 0 ? st.st_size / 1e6 : 0.0;
    const int64_t ms = static_cast<int64_t>(v.frames) * v.stepMs;
    char text[128];
    std::snprintf(text, sizeof text, ": %dx%d, %d:%02d.%02d, %.1f MB", static_cast<int>(v.scaler.frameWidth),
                  static_cast<int>(v.scaler.frameHeight), static_cast<int>(ms / 60000),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000 / 10), megabytes);
    return v.path + text;
}
