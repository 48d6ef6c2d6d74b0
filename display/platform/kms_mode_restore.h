// The console's text mode and the saved display mode, given back with calls
// that are safe inside a signal handler: at the normal exit and on a crash.
#pragma once
#include <xf86drmMode.h>

#include <cstdint>

// Each part is prepared when it is taken, so that the restore itself makes
// raw ioctls and writes only (async-signal-safe, no allocation, no lock).
void armConsoleRestore(int consoleFd, int textMode);
void armCrtcRestore(int drmFd, const drmModeCrtc& saved, uint32_t connectorId);

// Sets the saved CRTC back, then the console's text mode and its cursor.
// Each part runs once, whoever comes first: the exit or a fatal signal.
void restoreSavedModes();
