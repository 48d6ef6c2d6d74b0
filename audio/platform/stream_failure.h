// Stops a music stream that has failed, once, and says so.
#pragma once
#include <cstdint>

// Looks at the open music stream (called once per frame). When it has
// failed (see judgeStream), prints one line on standard error, forgets the
// stream and stops it on a thread of its own, as stopping can wait on a
// sound server that does not answer; the show goes on silently.
void watchMusicStream(int64_t nowMs);
