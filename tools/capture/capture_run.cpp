// The capture's run: start-up as the demo, frames on a fixed step, files.
#include "tools/capture/capture_run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/music_playback.h"
#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "core/show_start.h"
#include "display/frame_convert.h"
#include "scenes/precalc.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/capture_sound.h"
#include "tools/capture/capture_video.h"
#include "tools/capture/png_writers.h"

namespace {

int fail(const std::string& reason) {
    std::fprintf(stderr, "cathode-capture: %s\n", reason.c_str());
    return 1;
}

// Draws the frames and hands each to the outputs asked for.
bool drawFrames(const CaptureOptions& o, int32_t frames, VideoOutput* video, PngWriters* png, std::string& error) {
    CaptureProgress progress = startProgress(frames, o.stepMs);
    for (int32_t k = 1; k <= frames; ++k) {
        drawShowFrame(k * o.stepMs, o.stepMs);
        const bool selected = frameSelected(o, k);
        if (video || (png && selected)) convertFrameToRGBA(PresentBuffer);
        if (video && !addVideoFrame(*video, PresentBuffer, error)) return false;
        if (selected && !o.rawDir.empty() &&
            !writeRawFrame(captureFramePath(o.rawDir, k, "rgb565"), FrameBuffer, FRAME_PIXELS, error)) {
            return false;
        }
        if (selected && png) {
            PngPicture* picture = nextPngPicture(*png, error);
            if (!picture) return false;
            std::memcpy(picture->rgba.data(), PresentBuffer, picture->rgba.size() * sizeof(uint32_t));
            picture->path = captureFramePath(o.pngDir, k, "png");
            if (!submitPngPicture(*png, *picture, error)) return false;
        }
        showProgress(progress, k);
    }
    finishProgress(progress, frames);
    return true;
}

}  // namespace

int runCapture(const CaptureOptions& o) {
    std::string error;
    removePartialFilesOnSignal();
    // Every destination is checked before the long work starts.
    if (!o.rawDir.empty() && !checkOutputDirectory(o.rawDir, error)) return fail(error);
    if (!o.pngDir.empty() && !checkOutputDirectory(o.pngDir, error)) return fail(error);
    if (!o.wavPath.empty() && !checkOutputDirectory(parentDirectory(o.wavPath), error)) return fail(error);

    // The demo's start-up without its devices: the audio library's set-up
    // is left out, the playback state it prepares is not.
    precalc();
    preparePlayback();
    // Without sound to write only the music's length counts, not its samples.
    bool decoded = false;
    const bool writesSound = !o.wavPath.empty() || !o.videoPath.empty();
    const int32_t durationMs = writesSound ? unpackShowMusic(decoded) : showDurationWithoutSound();
    const PlaybackMark musicStart = markPlayback();
    beginShow();

    const int32_t frames = o.frames > 0 ? o.frames : framesForDuration(durationMs, o.stepMs);
    if (!o.only.empty() && o.only.back() > frames) {
        return fail("--only asks for frame " + std::to_string(o.only.back()) + " but the show has " +
                    std::to_string(frames) + " frames");
    }
    if (static_cast<int64_t>(frames) * o.stepMs > 2147483647) {
        return fail("the show at --step " + std::to_string(o.stepMs) + " goes beyond the 32-bit show clock");
    }

    static VideoOutput video;  // large, and kept in place for the encoder
    static PngWriters png;
    const bool toVideo = !o.videoPath.empty();
    const bool toPng = !o.pngDir.empty();
    if (toVideo && !openVideo(video, o, frames, error)) return fail(error);
    if (toPng) startPngWriters(png, o.pngJobs > 0 ? o.pngJobs : pngJobsForMachine(), FRAME_WIDTH, screenConfig.visibleRows);

    bool ok = drawFrames(o, frames, toVideo ? &video : nullptr, toPng ? &png : nullptr, error);
    std::string pngError;
    if (toPng && !finishPngWriters(png, pngError) && ok) {
        ok = false;
        error = pngError;
    }
    if (toVideo) {
        if (!ok) abandonVideo(video);
        if (ok && !finishVideo(video, error)) ok = false;
    }
    if (!ok) return fail(error);

    rewindPlayback(musicStart);
    if (!o.wavPath.empty() && !writeShowSound(o.wavPath, error)) return fail(error);
    if (toVideo) std::printf("cathode-capture: wrote %s\n", videoSummary(video).c_str());
    return 0;
}
