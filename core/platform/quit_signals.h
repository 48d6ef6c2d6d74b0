// Signals: the ones that ask for the end of the show, a closed output pipe,
// and the fatal ones that must give the screen back before the process dies.
#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT set quitRequested; the start-up's
// waits, its steps and the frame loop then end with the credits, and the
// display is given back at exit. SIGPIPE is
// ignored: a console line written into a closed pipe just fails.
void installQuitSignals();

// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT first call restore, then take
// their default action, so that the core dump and the exit status stay what
// they would have been. restore runs inside the signal handler: it may use
// async-signal-safe calls only.
void installFatalSignalRestore(void (*restore)());
