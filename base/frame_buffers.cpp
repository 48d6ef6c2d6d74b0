// Storage of the two pixel buffers.
#include "base/frame_buffers.h"

uint16_t FrameBuffer[FRAME_PIXELS];
uint32_t PresentBuffer[PRESENT_CAPACITY];
