// The whole show: start-up, frame loop, shutdown.
#pragma once

// Returns the exit status of the program. The quit signals are installed
// before (they are heard from the first line on).
int runDemo();
