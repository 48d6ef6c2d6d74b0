// Choice of the OpenGL ES version and of the EGL configuration from its attribute values.
#pragma once
#include <cstdint>

// The four attributes the choice reads, as eglGetConfigAttrib returns them.
struct EglConfigTraits {
    int32_t redSize;        // EGL_RED_SIZE
    int32_t conformant;     // EGL_CONFORMANT bit mask
    int32_t surfaceType;    // EGL_SURFACE_TYPE bit mask
    int32_t sampleBuffers;  // EGL_SAMPLE_BUFFERS
};

constexpr int32_t CONFORMANT_OPENGL_ES1_BIT = 0x0001;  // EGL_OPENGL_ES_BIT
constexpr int32_t CONFORMANT_OPENGL_ES2_BIT = 0x0004;  // EGL_OPENGL_ES2_BIT
constexpr int32_t SURFACE_WINDOW_BIT = 0x0004;          // EGL_WINDOW_BIT

// A configuration qualifies with 8-bit red, conformance to the OpenGL ES
// version of conformantBit and window support. Returns the index of the
// first qualifying one with sample buffers, else of the last qualifying one,
// else -1.
int32_t chooseEglConfig(const EglConfigTraits* configs, int32_t count, int32_t conformantBit);

// The OpenGL ES major versions to make a context of, in this order, until
// one can be made.
struct GlesVersions {
    int32_t versions[2];
    int32_t count;
};

// 1.x first, then 2.0 where a driver no longer makes 1.x contexts. forced is
// the CATHODE_GLES environment variable (nullptr when unset), a seam for the
// tests: "1" or "2" tries that version only; any other value is ignored.
GlesVersions glesVersionsToTry(const char* forced);
