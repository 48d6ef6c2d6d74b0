// The show as a WebAssembly module: the page's script calls these entry
// points in the order of the demo's start-up, then one per 20 ms step.
// Console lines go to standard output, which the page shows as they come.
#include <cstdint>

#include "audio/music_playback.h"
#include "audio/sound_feed.h"
#include "audio/stream_timing.h"
#include "base/console.h"
#include "base/frame_buffers.h"
#include "base/screen_config.h"
#include "core/screen_geometry.h"
#include "core/show_duration.h"
#include "core/show_start.h"
#include "display/frame_convert.h"
#include "display/screen_quad.h"
#include "scenes/precalc.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// Where the page draws the picture, in canvas pixels: the viewport (x, y
// from the bottom left, as GL takes it), the area the quad's orthographic
// space spans, and the quad's four corners with their texture coordinates.
struct WebLayout {
    int32_t viewport[4];
    int32_t area[2];
    float vertices[8];
    float texCoords[8];
};

WebLayout layout;
int32_t durationMs = 0;
SoundFeed soundFeed;
// Interleaved stereo frames of the music, handed to the page a piece at a time.
constexpr int32_t SOUND_PIECE_FRAMES = 4096;
int16_t soundPiece[2 * SOUND_PIECE_FRAMES];

// 512 x 512 texels of R, G, B, A bytes, top row first, as the GL path uploads.
alignas(16) uint8_t textureImage[SCREEN_TEXTURE_SIZE * SCREEN_TEXTURE_SIZE * 4];

void chooseLayout(int32_t width, int32_t height, bool print) {
    screenConfig.displayWidth = width;
    screenConfig.displayHeight = height;
    const ScreenGeometry g = takeScreenGeometry(screenConfig);
    if (print) printLine(g.className);
    const ViewportRect v = screenViewport(g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight, g.placement);
    const ScreenQuad q = screenQuad(g.screenWidth, g.screenHeight, g.areaWidth, g.areaHeight, g.placement);
    layout.viewport[0] = v.x;
    layout.viewport[1] = v.y;
    layout.viewport[2] = v.width;
    layout.viewport[3] = v.height;
    layout.area[0] = g.areaWidth;
    layout.area[1] = g.areaHeight;
    for (int i = 0; i < 8; ++i) {
        layout.vertices[i] = q.vertices[i];
        layout.texCoords[i] = q.texCoords[i];
    }
}

}  // namespace

// The display step: the page's size in pixels, the aspect class, the layout.
WEB_EXPORT(web_open) const WebLayout* webOpen(int32_t width, int32_t height) {
    printLine("Start...");
    printLine("...");
    printNumber(width);
    printNumber(height);
    printLine("...");
    chooseLayout(width, height, true);
    printLine("Here we go...");
    fillTextureImage(textureImage, SCREEN_TEXTURE_SIZE, 255);
    return &layout;
}

// A page resized during the show: the same rules applied to the new size.
WEB_EXPORT(web_relayout) const WebLayout* webRelayout(int32_t width, int32_t height) {
    chooseLayout(width, height, false);
    return &layout;
}

WEB_EXPORT(web_texture) const uint8_t* webTexture() { return textureImage; }

// Precalculation and music; returns the show's length in ms.
WEB_EXPORT(web_prepare) int32_t webPrepare() {
    printLine("But first...");
    printLine("Precalcing...");
    precalc();
    printLine("Preparing audio...");
    preparePlayback();
    printLine("Unpacking music...");
    bool decoded = false;
    durationMs = unpackShowMusic(decoded);
    if (decoded) printLine("Music loaded...");
    soundFeed = startSoundFeed({0, 0, -1});
    return durationMs;
}

WEB_EXPORT(web_sound_piece) const int16_t* webSoundPiece() { return soundPiece; }

// The next frames of the music as the audio callback hands them over, into
// the sound piece; 0 once the music is over.
WEB_EXPORT(web_next_sound) int32_t webNextSound() { return nextSound(soundFeed, soundPiece, SOUND_PIECE_FRAMES); }

// How long after the show's clock starts its music is heard, as on the
// native sound paths.
WEB_EXPORT(web_music_lead_ms) int32_t webMusicLeadMs() { return LIVE_SOUND_DELAY_MS; }

WEB_EXPORT(web_about_to_start) void webAboutToStart() { printLine("About to start..."); }

WEB_EXPORT(web_begin) void webBegin() {
    printLine("And so, it begins...");
    beginShow();
}

// One step of the show at elapsedMs; the picture lands in the texture image.
WEB_EXPORT(web_frame) void webFrame(int32_t elapsedMs, int32_t deltaMs) {
    drawShowFrame(elapsedMs, deltaMs);
    convertFrameToRGBA(PresentBuffer);
    copyPictureIntoImage(PresentBuffer, FRAME_WIDTH, VISIBLE_ROWS, textureImage);
}

WEB_EXPORT(web_show_over) int32_t webShowOver(int32_t elapsedMs) { return showIsOver(elapsedMs, durationMs) ? 1 : 0; }

// The software-drawn frame, RGB565, FRAME_PIXELS words: what the capture's
// raw frames hold.
WEB_EXPORT(web_frame_buffer) const uint16_t* webFrameBuffer() { return FrameBuffer; }
WEB_EXPORT(web_frame_bytes) int32_t webFrameBytes() { return FRAME_PIXELS * 2; }

WEB_EXPORT(web_end) void webEnd() { printCredits(); }
