// The capture's run: start-up as the demo, frames on a fixed step, files.
#include "tools/capture/capture_run.h"

#include <csignal>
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
#include "tools/capture/contact_sheet.h"
#include "tools/capture/output_target.h"
#include "tools/capture/pending_files.h"
#include "tools/capture/png_writers.h"

namespace {

// Runs the show on a clock that advances by a fixed step per frame and writes the outputs asked
// for. runCapture checks the destinations, does the start-up, settles the frame count and opens
// the outputs before drawFrames passes each picture on. The PNG writers and the video are then
// finished, followed by the sheet and last the WAV, for which playback is rewound to the mark
// taken before the show began. Errors travel up as a string, and runCapture ends through fail with
// exit status 1.
int fail(const std::string& reason) {
    std::fprintf(stderr, "cathode-capture: %s\n", reason.c_str());
    return 1;
}

// The files given on the command line, checked before the work starts.
struct Outputs {
    OutputTarget wav, video, sheet;
};

bool prepareOutputs(const CaptureOptions& o, Outputs& out, std::string& error) {
    if (!o.rawDir.empty() && !checkOutputDirectory(o.rawDir, error)) return false;
    if (!o.pngDir.empty() && !checkOutputDirectory(o.pngDir, error)) return false;
    // Holds only the targets asked for, so ones left unfilled take no part in the comparison at
    // the end.
    std::vector<const OutputTarget*> files;
    if (!o.wavPath.empty()) {
        if (!prepareOutput("--wav", o.wavPath, false, out.wav, error)) return false;
        files.push_back(&out.wav);
    }
    if (!o.videoPath.empty()) {
        // The partial file keeps the extension, from which the encoder picks the container.
        if (!prepareOutput("--video", o.videoPath, true, out.video, error)) return false;
        files.push_back(&out.video);
    }
    if (!o.sheetPath.empty()) {
        if (!prepareOutput("--sheet", o.sheetPath, false, out.sheet, error)) return false;
        files.push_back(&out.sheet);
    }
    return checkOutputsDistinct(files, error);
}

std::string frameFailure(int32_t k, const std::string& error) { return "frame " + std::to_string(k) + ": " + error; }

// Draws the frames and hands each to the outputs asked for.
bool drawFrames(const CaptureOptions& o, int32_t frames, VideoOutput* video, PngWriters* png, ContactSheet* sheet,
                std::string& error) {
    CaptureProgress progress = startProgress(frames, o.stepMs);
    for (int32_t k = 1; k <= frames; ++k) {
        // Frame 1 is drawn at one step, not at 0: with a 20 ms step the times are 20, 40, 60.
        // Frames left out by --only are drawn too; the selection affects only what is written. The
        // product fits 32 bits because runCapture checked the last frame.
        drawShowFrame(k * o.stepMs, o.stepMs);
        const bool selected = frameSelected(o, k);
        // A negative number means that this frame has no place on the sheet.
        const int32_t sheetPicture = sheet ? sheetPictureOfFrame(k, o.stepMs) : -1;
        // The conversion is skipped when nobody needs RGBA. Raw output alone never does, since it
        // takes its pixels from FrameBuffer.
        if (video || (png && selected) || sheetPicture >= 0) convertFrameToRGBA(PresentBuffer);
        if (video && !addVideoFrame(*video, PresentBuffer, error)) return false;
        if (sheetPicture >= 0) placeSheetPicture(*sheet, sheetPicture, PresentBuffer, FRAME_WIDTH, k * o.stepMs);
        if (selected && !o.rawDir.empty() &&
            !writeRawFrame(captureFramePath(o.rawDir, k, "rgb565"), FrameBuffer, FRAME_PIXELS, error)) {
            error = frameFailure(k, error);
            return false;
        }
        if (selected && png) {
            PngPicture* picture = nextPngPicture(*png, error);
            if (!picture) return false;
            // The picture gets its own copy because PresentBuffer is refilled by later frames. The
            // amount copied follows the size of the picture's buffer.
            std::memcpy(picture->rgba.data(), PresentBuffer, picture->rgba.size() * sizeof(uint32_t));
            picture->path = captureFramePath(o.pngDir, k, "png");
            picture->frame = k;
            if (!submitPngPicture(*png, *picture, error)) return false;
        }
        showProgress(progress, k);
    }
    finishProgress(progress, frames);
    return true;
}

bool writeSheet(const OutputTarget& output, const ContactSheet& sheet, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!encodeOpaquePng(sheet.rgba.data(), sheet.width, sheet.height, bytes)) {
        error = "cannot encode " + output.path;
        return false;
    }
    return writeOutputFile(output, bytes.data(), bytes.size(), PENDING_SHEET, error);
}

}  // namespace

int runCapture(const CaptureOptions& o) {
    std::string error;
    startSignalWatcher();
    // A FIFO whose reader goes away fails the write instead of ending the run.
    std::signal(SIGPIPE, SIG_IGN);
    // Every destination is checked before the long work starts.
    static Outputs outputs;
    if (!prepareOutputs(o, outputs, error)) return fail(error);

    // The demo's start-up without its devices: the audio library's set-up
    // is left out, the playback state it prepares is not.
    precalc();
    preparePlayback();
    // Without sound to write only the music's length counts, not its samples.
    bool decoded = false;
    // A video counts as sound output too, so the music is unpacked even without --wav.
    const bool writesSound = !o.wavPath.empty() || !o.videoPath.empty();
    const int32_t durationMs = writesSound ? unpackShowMusic(decoded) : showDurationWithoutSound();
    // Marked before the show begins, so that the sound can later be written from this position
    // wherever the capture has left playback.
    const PlaybackMark musicStart = markPlayback();
    beginShow();

    const bool toVideo = !o.videoPath.empty();
    const bool toPng = !o.pngDir.empty();
    const bool toSheet = !o.sheetPath.empty();
    // A sheet alone needs the show only up to its last picture.
    const bool sheetOnly = toSheet && !toVideo && !toPng && o.rawDir.empty() && o.wavPath.empty();
    // An explicit --frames wins, then the sheet's last picture if nothing else is written, then
    // the whole show.
    const int32_t frames = o.frames > 0 ? o.frames
                           : sheetOnly  ? lastSheetFrame(o.stepMs)
                                        : framesForDuration(durationMs, o.stepMs);
    // The list is ascending, so its last entry is the largest and the only one to test.
    if (!o.only.empty() && o.only.back() > frames) {
        return fail("--only asks for frame " + std::to_string(o.only.back()) + " but the show has " +
                    std::to_string(frames) + " frames");
    }
    // Multiplied in 64 bits so that the test itself cannot overflow. At a 20 ms step the most
    // frames allowed is 107374182; drawFrames relies on this for its 32-bit times.
    if (static_cast<int64_t>(frames) * o.stepMs > 2147483647) {
        return fail("the show at --step " + std::to_string(o.stepMs) + " goes beyond the 32-bit show clock");
    }
    // Can only fail when --frames is too small or the show too short, as a sheet-only run without
    // --frames uses this very count.
    if (toSheet && frames < lastSheetFrame(o.stepMs)) {
        return fail("--sheet needs frames up to " + std::to_string(lastSheetFrame(o.stepMs)) + " at --step " +
                    std::to_string(o.stepMs) + ", not " + std::to_string(frames));
    }

    static VideoOutput video;  // large, and kept in place for the encoder
    static PngWriters png;
    static ContactSheet sheet;
    if (toVideo && !openVideo(video, outputs.video, o, frames, error)) return fail(error);
    if (toPng) startPngWriters(png, o.pngJobs > 0 ? o.pngJobs : pngJobsForMachine(), FRAME_WIDTH, screenConfig.visibleRows);
    if (toSheet) sheet = makeContactSheet(FRAME_WIDTH, screenConfig.visibleRows);

    // A null pointer tells drawFrames that the output was not asked for.
    bool ok = drawFrames(o, frames, toVideo ? &video : nullptr, toPng ? &png : nullptr, toSheet ? &sheet : nullptr,
                         error);
    std::string pngError;
    // The writers are finished even when drawing failed, because the call comes before the test of
    // ok. Their error goes into its own string and counts only if nothing failed earlier, so the
    // first reason is the one reported.
    if (toPng && !finishPngWriters(png, pngError) && ok) {
        ok = false;
        error = pngError;
    }
    if (toVideo) {
        // Placed after the PNG writers, so a late PNG failure also abandons the video rather than
        // finishing it.
        if (!ok) abandonVideo(video);
        if (ok && !finishVideo(video, error)) ok = false;
    }
    if (!ok) return fail(error);
    // Written only once frames, PNGs and video have all succeeded.
    if (toSheet && !writeSheet(outputs.sheet, sheet, error)) return fail(error);

    // writeShowSound counts and writes from the current playback position, so it has to be put
    // back to the start of the music first.
    rewindPlayback(musicStart);
    if (!o.wavPath.empty() && !writeShowSound(outputs.wav, error)) return fail(error);
    if (toVideo) std::printf("cathode-capture: wrote %s\n", videoSummary(video).c_str());
    return 0;
}
