// The show on a simulated clock, without display, sound device or keyboard.
#pragma once

#include "tools/capture/capture_options.h"

// Runs the start-up of the show, draws the frames the options ask for and
// writes the requested files. Reasons for failure go to standard error.
// Returns the exit status.
int runCapture(const CaptureOptions& options);
