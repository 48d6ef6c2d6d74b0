// The one record of the picture geometry chosen at start-up.
#pragma once
#include <cstdint>

#include "base/frame_buffers.h"

// All sizes signed 32-bit.
struct ScreenConfig {
    int32_t screenWidth = 800;   // screen rectangle the picture is fitted into
    int32_t screenHeight = 600;
    int32_t areaWidth = 800;     // picture area inside the screen rectangle
    int32_t areaHeight = 450;
    int32_t renderWidth = FRAME_WIDTH;  // software-rendered picture width
    int32_t renderHeight = 300;  // PresentBuffer rows cleared at start-up
    int32_t visibleRows = VISIBLE_ROWS;  // rendered rows that are shown
    int32_t displayWidth = 640;  // written by openDisplay
    int32_t displayHeight = 480;
    float aspectRatio = 0.0f;    // displayWidth / displayHeight
    int32_t rasterWidth = 800;   // row stride of all drawing (initRenderContext)
    int32_t rasterHeight = 450;
    int32_t focalLength = 1000;  // projection distance of the 3D renderers
};

extern ScreenConfig screenConfig;
