// Storage of the run's geometry record and pixel buffers.
#include "core/screen_config.h"

ScreenConfig screenConfig;
uint16_t FrameBuffer[FRAME_PIXELS];
uint32_t PresentBuffer[PRESENT_CAPACITY];
std::atomic<int32_t> quitRequested{0};
