// The GL drawing of the picture, one set per OpenGL ES version, chosen by
// the version of the context that could be made.
#pragma once
#include <cstdint>
#include <string>

#include "display/platform/display.h"

struct GlPresenter {
    // Viewport, blending and the other fixed state, and a dark blue clear
    // of the whole surface; false with a one-line reason.
    bool (*setUp)(const PresentLayout& layout, std::string& reason);
    // A screen texture of size x size texels taken from image (R, G, B, A
    // bytes, top row first), with linear filtering.
    uint32_t (*createTexture)(int32_t size, const uint8_t* image);
    // Clears, uploads image into the texture and draws the picture's part of
    // it over the layout's picture area.
    void (*drawFrame)(const PresentLayout& layout, uint32_t texture, int32_t size,
                      const uint8_t* image);
    void (*flush)();
};

// The layout's viewport and quad, turned with the screen: both paths draw
// the same geometry.
ViewportRect layoutViewport(const PresentLayout& layout);
ScreenQuad layoutQuad(const PresentLayout& layout);

// Fixed-function OpenGL ES 1.x.
extern const GlPresenter GLES1_PRESENTER;
// OpenGL ES 2.0 with a shader program that computes what the 1.x state
// does, so that both give the same pixels.
extern const GlPresenter GLES2_PRESENTER;
