// The display the show is presented on: open, set up, present, finish.
// This is all of display/ that the rest of the program sees; the back ends,
// the EGL context and the GL drawing stay behind it.
#pragma once
#include <cstdint>
#include <string>

#include "display/key_sink.h"
#include "display/screen_quad.h"

// Where the picture goes on the display, in display pixels, and which part
// of the presented buffer is the picture.
struct PresentLayout {
    int32_t screenWidth, screenHeight;  // rectangle the picture area is centred in
    int32_t areaWidth, areaHeight;      // the picture area
    AreaPlacement placement;            // how the area sits in the rectangle
    int32_t pictureWidth;               // words of each buffer row shown
    int32_t visibleRows;                // buffer rows shown
    // Filled by setupDisplay from the open back end: how the picture is
    // turned on the screen, and the display's size as openDisplay gave it
    // (upright, that is already turned).
    ScreenRotation rotation = ScreenRotation::Upright;
    int32_t displayWidth = 0, displayHeight = 0;
};

// Opens the first display back end that works and gives the display's size
// in pixels, as the picture stands on it (a screen mounted on its side gives
// its turned size); false (see displayFailureReason) when none does. The
// keys pressed in a window, and its closing, go to keys from then on.
bool openDisplay(KeySink keys, int32_t& width, int32_t& height);
// True when the opened display is a window on a desktop: its own key
// events carry escape, and the desktop's keyboards are the desktop's.
bool displayIsDesktopWindow();
// Creates the GL context on the opened display, sets the fixed GL state,
// shows a first cleared frame and creates the screen texture.
bool setupDisplay(const PresentLayout& layout);
// Shows the first visibleRows rows of an RGBA buffer of row stride 400
// words, then takes the display's events (keys, closing) to the key sink.
void presentFrame(const uint32_t* picture);
// True once after the window took another size during the show, with that
// size in pixels; the back end already draws at it from the next frame on.
bool displayResized(int32_t& width, int32_t& height);
// The layout of the frames from the next one on (after displayResized).
void relayoutDisplay(const PresentLayout& layout);
// Waits until everything drawn has been handed to the display.
void finishDisplay();

// Gives the screen back from inside a fatal signal's handler, with
// async-signal-safe calls only: the console's text mode and its display
// mode, where a back end took them over. Safe at any moment of the run.
void restoreDisplayFromSignal();

// The connector of the open console screen ("HDMI-A-1") and its screen's
// name from the EDID; both empty on a desktop or when unknown.
void displayScreen(std::string& connector, std::string& monitorName);

// One line saying why openDisplay or setupDisplay failed.
const std::string& displayFailureReason();
