// When the live sound starts, counted from the show's clock.
#pragma once
#include <cstdint>

// The music's first frame is heard at this show time: the stream is started
// at once and hands the device silence until then, however long the device
// and the sound server behind it take to play what they are given.
constexpr int32_t LIVE_SOUND_DELAY_MS = 514;
