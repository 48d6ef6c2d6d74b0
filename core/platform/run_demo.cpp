// Start-up sequence, frame loop and shutdown of the show.
#include "core/platform/run_demo.h"

int runDemo() { return 0; }
