// Interrupt, termination and hang-up end the show like the escape key.
#pragma once

// SIGINT, SIGTERM and SIGHUP set quitRequested; the frame loop then ends
// with the credits, and the display is given back at exit.
void installQuitSignals();
