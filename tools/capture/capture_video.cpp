// The video output of the capture: encoder, checks of its file, naming.
#include "tools/capture/capture_video.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/music_decoder.h"
#include "audio/stream_timing.h"
#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "tools/capture/encoder_command.h"
#include "tools/capture/pending_files.h"

int32_t videoSoundOffsetMs(const CaptureOptions& o) {
    // The first frame shows the picture at one step; the live sound starts
    // LIVE_SOUND_DELAY_MS after the clock.
    return o.soundOffsetGiven ? o.soundOffsetMs : LIVE_SOUND_DELAY_MS - o.stepMs;
}

namespace {

// The encoder's words name the file as the user gave it.
bool fail(VideoOutput& video, std::string& error, const std::string& reason) {
    error = encoderLineForUser(reason, video.output.temporary, video.output.target, video.output.path);
    abandonVideo(video);
    return false;
}

// The file the encoder writes: the partial file, or the device or FIFO by
// the name given, whose extension chooses the container.
const std::string& encoderFile(const VideoOutput& v) {
    return v.output.strategy == WriteStrategy::Direct ? v.output.path : v.output.temporary;
}

}  // namespace

bool openVideo(VideoOutput& v, const OutputTarget& output, const CaptureOptions& o, int32_t frames,
               std::string& error) {
    v.output = output;
    v.frames = frames;
    v.stepMs = o.stepMs;
    v.encoder.pid = 0;
    if (output.strategy != WriteStrategy::Direct) {
        // Made here, so that an unwritable place fails before the encoder starts.
        const int fd = openOutput(output, PENDING_VIDEO, error);
        if (fd < 0) return false;
        close(fd);
    }
    v.scaler = makeVideoScaler(o.videoWidth, o.videoHeight, FRAME_WIDTH, screenConfig.visibleRows, o.scale);
    v.frame.assign(static_cast<size_t>(o.videoWidth) * o.videoHeight * 3, 0);
    v.feed = startSoundFeed(
        planVideoSound(videoSoundOffsetMs(o), static_cast<int64_t>(frames) * o.stepMs, MUSIC_SAMPLE_RATE));
    const EncoderSettings settings{o.videoWidth, o.videoHeight, o.stepMs, MUSIC_SAMPLE_RATE, encoderFile(v)};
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
    if (v.output.strategy == WriteStrategy::Direct) return true;  // gone by; nothing to look at
    // An encoder can end well and still have written nothing, or a file
    // without one of the streams (a step too long for the sound).
    struct stat st;
    if (stat(v.output.temporary.c_str(), &st) != 0 || st.st_size == 0) {
        return fail(v, error, std::string(ENCODER_PROGRAM) + " wrote nothing into " + v.output.path);
    }
    std::string types;
    if (probeStreamTypes(v.output.temporary, types)) {
        const std::string missing = missingStreams(types);
        if (!missing.empty()) {
            return fail(v, error, std::string(ENCODER_PROGRAM) + " made " + v.output.path + " with " + missing);
        }
    }
    if (!commitOutput(v.output, PENDING_VIDEO, error)) return false;
    return true;
}

void abandonVideo(VideoOutput& v) {
    abortEncoder(v.encoder);
    abandonOutput(v.output, PENDING_VIDEO);
}

std::string videoSummary(const VideoOutput& v) {
    struct stat st;
    const bool sized = v.output.strategy != WriteStrategy::Direct && stat(v.output.target.c_str(), &st) == 0;
    const int64_t ms = static_cast<int64_t>(v.frames) * v.stepMs;
    char text[128];
    std::snprintf(text, sizeof text, ": %dx%d, %d:%02d.%02d", static_cast<int>(v.scaler.frameWidth),
                  static_cast<int>(v.scaler.frameHeight), static_cast<int>(ms / 60000),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000 / 10));
    char size[32] = "";
    if (sized) std::snprintf(size, sizeof size, ", %.1f MB", st.st_size / 1e6);
    return v.output.path + text + size;
}
