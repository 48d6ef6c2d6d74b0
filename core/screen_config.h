// The picture geometry of the run and the two big pixel buffers.
#pragma once
#include <atomic>
#include <cstdint>

// One global record of the sizes chosen at start-up (all signed 32-bit).
struct ScreenConfig {
    int32_t screenWidth = 800;   // screen rectangle the picture is fitted into
    int32_t screenHeight = 600;
    int32_t areaWidth = 800;     // picture area inside the screen rectangle
    int32_t areaHeight = 450;
    int32_t renderWidth = 400;   // software-rendered picture width
    int32_t renderHeight = 300;  // PresentBuffer rows cleared at start-up
    int32_t visibleRows = 225;   // rendered rows that are shown
    int32_t displayWidth = 640;  // written by openDisplay
    int32_t displayHeight = 480;
    float aspectRatio = 0.0f;    // displayWidth / displayHeight
    int32_t rasterWidth = 800;   // row stride of all drawing (initRenderContext)
    int32_t rasterHeight = 450;
    int32_t focalLength = 1000;  // projection distance of the 3D renderers
};

extern ScreenConfig screenConfig;

constexpr int32_t FRAME_WIDTH = 400;
constexpr int32_t FRAME_HEIGHT = 227;  // 225 shown rows plus two guard rows
constexpr int32_t FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
constexpr int32_t PRESENT_CAPACITY = 160000;

// RGB565, red in bits 15-11, row stride 400, origin top left.
extern uint16_t FrameBuffer[FRAME_PIXELS];
// RGBA8888 as bytes R, G, B, A in memory order, row stride 400.
extern uint32_t PresentBuffer[PRESENT_CAPACITY];

// Set by the main loop (end of show, escape) and by stopMusic (audio thread).
extern std::atomic<int32_t> quitRequested;

constexpr int32_t FRAME_INTERVAL_MS = 20;
constexpr int32_t FALLBACK_DURATION_MS = 100;
constexpr int32_t MUSIC_SAMPLE_RATE = 44100;
