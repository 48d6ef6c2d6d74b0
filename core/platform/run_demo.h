// The whole show: start-up, frame loop, shutdown.
#pragma once

// Returns the exit status of the program.
int runDemo();
