// The frame sizes and the two big pixel buffers every picture passes through.
#pragma once
#include <cstdint>

constexpr int32_t FRAME_WIDTH = 400;   // row stride of both buffers
constexpr int32_t VISIBLE_ROWS = 225;  // rows that reach the screen
constexpr int32_t FRAME_GUARD_ROWS = 2;  // drawn into, never shown
constexpr int32_t FRAME_HEIGHT = VISIBLE_ROWS + FRAME_GUARD_ROWS;
constexpr int32_t FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
// The presented copy also holds the rows cleared at start-up beyond the frame.
constexpr int32_t PRESENT_CAPACITY = 160000;

static_assert(FRAME_HEIGHT == 227, "the 3D renderers clip to two rows below the shown picture");
static_assert(PRESENT_CAPACITY >= FRAME_PIXELS, "every frame pixel has a presented word");
static_assert(PRESENT_CAPACITY % FRAME_WIDTH == 0, "the presented copy holds whole rows");

// RGB565, red in bits 15-11, row stride FRAME_WIDTH, origin top left.
extern uint16_t FrameBuffer[FRAME_PIXELS];
// RGBA8888 as bytes R, G, B, A in memory order, row stride FRAME_WIDTH.
extern uint32_t PresentBuffer[PRESENT_CAPACITY];
