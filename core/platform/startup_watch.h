// A thread that ends the program on a stop request while start-up is stuck.
#pragma once

// Starts the watch: from now until endStartupWatch, a stop request that the
// main thread has not acted on within STARTUP_STOP_GRACE_MS makes the watch
// call giveUp, which must end the process (it runs on the watch's thread).
void beginStartupWatch(void (*giveUp)());
// Ends the watch and waits for its thread. Once this returns, giveUp has not
// run and will not; when giveUp is running, this never returns.
void endStartupWatch();
