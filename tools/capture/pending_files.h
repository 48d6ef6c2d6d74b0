// The capture's partial files and its encoder, removed and ended on a stop
// signal, whatever thread is writing at that moment.
#pragma once
#include <functional>
#include <string>

#include "tools/capture/capture_options.h"

// One slot per writer: the PNG writers (0 .. MAX_PNG_JOBS - 1, 0 also for
// PNG files written on the calling thread), the sound, the video, the raw
// frames, the contact sheet.
constexpr int PENDING_SOUND = MAX_PNG_JOBS;
constexpr int PENDING_VIDEO = MAX_PNG_JOBS + 1;
constexpr int PENDING_RAW = MAX_PNG_JOBS + 2;
constexpr int PENDING_SHEET = MAX_PNG_JOBS + 3;
constexpr int PENDING_SLOTS = PENDING_SHEET + 1;

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT are taken by a thread of
// their own, on every thread started later too: it ends the encoder, removes
// every partial file and ends the process with status 128 + the signal.
// Partial files are made, renamed and removed under one lock that the
// thread takes first, so none appears after it looked. Call before any
// other thread starts.
void startSignalWatcher();

// Creates (truncates) `temporary` for writing and notes it in `slot`;
// returns the descriptor, or -1 with errno set.
int createPendingFile(int slot, const std::string& temporary);
// Renames the slot's file to `path` and forgets it; on failure (errno set)
// the file is removed.
bool commitPendingFile(int slot, const std::string& path);
// Removes the slot's file, if any, and forgets it.
void dropPendingFile(int slot);

// Runs `start` (which starts the encoder and returns its process id, or 0)
// under the lock, so that a stop signal meets either no encoder or one it
// knows of.
int startPendingProcess(const std::function<int()>& start);
// The encoder has been waited for: nothing to end any more.
void clearPendingProcess();
