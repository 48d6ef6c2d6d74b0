// The fixed GL ES 1.x state and the picture drawn as one textured quad.
#pragma once
#include <GLES/gl.h>

#include <cstdint>

#include "display/platform/display.h"

// Viewport and projection for the layout, no depth test, culling or
// lighting, alpha blending, and a dark blue clear of the whole surface.
void setUpGlState(const PresentLayout& layout);
// A screen texture of size x size texels taken from image (R, G, B, A bytes).
GLuint createScreenTexture(int32_t size, const uint8_t* image);
void uploadScreenTexture(GLuint texture, int32_t size, const uint8_t* image);
// The picture's part of the texture over the layout's picture area.
void drawScreenQuad(const PresentLayout& layout, GLuint texture, float alpha);
