// Storage of the quit flag.
#include "base/quit_flag.h"

std::atomic<int32_t> quitRequested{0};
