// The console's text mode and the saved display mode, given back from inside
// a fatal signal's handler.
#pragma once
#include <xf86drmMode.h>

#include <cstdint>

// Each part is prepared when it is taken, so that the restore itself makes
// raw ioctls and writes only (async-signal-safe, no allocation, no lock).
void armConsoleCrashRestore(int consoleFd, int textMode);
void armCrtcCrashRestore(int drmFd, const drmModeCrtc& saved, uint32_t connectorId);
// The normal restore ran (or is about to): nothing is left to do.
void disarmCrashRestore();

// Sets the saved CRTC back, then the console's text mode and its cursor.
void restoreKmsFromSignal();
