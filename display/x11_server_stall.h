// Whether an X server has stopped reading what the client sends it.
#pragma once
#include <cstdint>

// A server that leaves the bytes queued on its connection untouched for
// this long is taken as stopped (a SIGSTOP, a hung machine at the far end):
// a live one reads within milliseconds, also while it answers others, and
// a client waiting for its own replies or events has nothing queued.
constexpr int64_t X11_STALL_LIMIT_MS = 2000;
// How often the queue is looked at.
constexpr int64_t X11_STALL_STEP_MS = 50;

struct X11StallWatch {
    int64_t sinceMs;  // when the queue was last empty or last changed
    int64_t queued;   // bytes queued at the last look
};

X11StallWatch startStallWatch(int64_t nowMs);
// Notes the bytes still queued for the server at nowMs; true once the same
// non-empty queue has stood for X11_STALL_LIMIT_MS. A queue that changes at
// all shows a server that reads: the client writes only as it makes room.
bool noteQueuedBytes(X11StallWatch& watch, int64_t nowMs, int64_t queued);
