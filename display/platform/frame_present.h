// Per-frame presentation: texture upload, one textured quad, buffer swap.
#pragma once
#include <GLES/gl.h>

#include <cstdint>

// Shows the first visibleRows rows of a 400-word-stride RGBA buffer.
bool presentFrame(const uint32_t* source);
void uploadScreenTexture(GLuint texture, int32_t size, const uint8_t* image);
void drawScreenQuad(GLuint texture, float alpha);
// Orthographic projection of the picture area (y down) and back.
void begin2D();
void end2D();
