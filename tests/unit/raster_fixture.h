// Shared set-up of the rasterizer tests: a 400 x 227 frame inside guard
// bands, two textures whose texels encode their own coordinates, and the
// show's render context.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "raster/raster.h"

namespace raster_test {

constexpr int32_t WIDTH = 400;
constexpr int32_t HEIGHT = 227;
constexpr int32_t GUARD = 1 << 16;  // pixels of canary before and after
// Every 16-bit value is some texel; this one is texel (128, 128) of the
// primary texture and (127, 127) of the secondary, which no test addresses.
constexpr uint16_t BACKGROUND = 0x8080;
constexpr uint16_t CANARY = 0xdead;
constexpr uint16_t FLAT = 0xf800;

// Primary texel (s, t) holds (t << 8) | s; the secondary one its complement.
inline uint16_t primaryTexel(int32_t s, int32_t t) {
    return static_cast<uint16_t>(((t & 255) << 8) | (s & 255));
}
inline uint16_t secondaryTexel(int32_t s, int32_t t) {
    return static_cast<uint16_t>(~primaryTexel(s, t));
}

class RasterTest : public ::testing::Test {
protected:
    static inline uint16_t storage[GUARD + WIDTH * HEIGHT + GUARD];
    static inline Texture256 primary, secondary;

    void SetUp() override {
        buildReciprocalTable();
        initRenderContext(WIDTH, HEIGHT);
        for (int32_t i = 0; i < 65536; ++i) {
            primary.texels[i] = static_cast<uint16_t>(i);
            secondary.texels[i] = static_cast<uint16_t>(~i);
        }
        setFrameBuffer(storage + GUARD);
        setPrimaryTexture(&primary);
        setSecondaryTexture(&secondary);
        setFlatColour(FLAT);
        for (int32_t m = 0; m < MATERIAL_COUNT; ++m) setFillMode(FILL_FLAT, m);
        renderContext.materialIndex = 0;
        resetFrame();
    }

    void resetFrame() {
        for (int32_t i = 0; i < GUARD; ++i) storage[i] = storage[GUARD + WIDTH * HEIGHT + i] = CANARY;
        for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) storage[GUARD + i] = BACKGROUND;
    }

    static uint16_t pixel(int32_t x, int32_t y) { return storage[GUARD + y * WIDTH + x]; }
    static bool drawn(int32_t x, int32_t y) { return pixel(x, y) != BACKGROUND; }

    // First and last drawn column of a row, or (-1, -1) when the row is empty.
    static std::pair<int32_t, int32_t> rowExtent(int32_t y) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < WIDTH; ++x) {
            if (drawn(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }

    static int32_t drawnCount() {
        int32_t n = 0;
        for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) n += storage[GUARD + i] != BACKGROUND;
        return n;
    }

    static bool guardsIntact() {
        for (int32_t i = 0; i < GUARD; ++i) {
            if (storage[i] != CANARY || storage[GUARD + WIDTH * HEIGHT + i] != CANARY) return false;
        }
        return true;
    }

    static void setTriangle(RasterVertex a, RasterVertex b, RasterVertex c) {
        renderContext.triangle.p[0] = a;
        renderContext.triangle.p[1] = b;
        renderContext.triangle.p[2] = c;
    }
};

}  // namespace raster_test
