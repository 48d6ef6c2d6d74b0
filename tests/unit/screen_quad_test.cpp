// Viewport, quad and projection of the presented picture.
#include <gtest/gtest.h>

#include <cmath>

#include "display/screen_quad.h"

namespace {
constexpr AreaPlacement OFFSETS = AreaPlacement::WithOffsets;
constexpr AreaPlacement CENTRED = AreaPlacement::Centred;

struct GeometryCase {
    int32_t screenWidth, screenHeight, areaWidth, areaHeight;
    AreaPlacement placement;
    ViewportRect viewport;
    int16_t left, top;  // quad corners 2 and 3 sit at x = left, corners 1 and 2 at y = top
};

const GeometryCase GEOMETRY_CASES[] = {
    {800, 600, 800, 450, OFFSETS, {0, 75, 800, 525}, -1, 74},
    {1920, 1080, 1920, 1080, OFFSETS, {0, 0, 1920, 1080}, -1, -1},
    {1824, 984, 1750, 984, OFFSETS, {37, 0, 1787, 984}, 36, -1},
    {1024, 600, 1024, 576, OFFSETS, {0, 12, 1024, 588}, -1, 11},
    {1920, 0, 1920, 1080, OFFSETS, {0, -540, 1920, 540}, -1, -541},  // area taller than screen
    // A centred area gets a viewport of its own size and the quad of zero offsets.
    {1440, 1080, 1440, 810, CENTRED, {0, 135, 1440, 810}, -1, -1},
    {2560, 1080, 1920, 1080, CENTRED, {320, 0, 1920, 1080}, -1, -1},
    {1850, 1000, 1776, 1000, CENTRED, {37, 0, 1776, 1000}, -1, -1},
    {1920, 1080, 1920, 1080, CENTRED, {0, 0, 1920, 1080}, -1, -1},
};
}  // namespace

TEST(ScreenQuad, ViewportAndCornersFollowTheOffsets) {
    for (const GeometryCase& c : GEOMETRY_CASES) {
        const ViewportRect v =
            screenViewport(c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight, c.placement);
        EXPECT_EQ(v.x, c.viewport.x) << c.screenWidth;
        EXPECT_EQ(v.y, c.viewport.y) << c.screenWidth;
        EXPECT_EQ(v.width, c.viewport.width) << c.screenWidth;
        EXPECT_EQ(v.height, c.viewport.height) << c.screenWidth;

        const ScreenQuad q =
            screenQuad(c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight, c.placement);
        const int16_t w = static_cast<int16_t>(c.areaWidth);
        const int16_t h = static_cast<int16_t>(c.areaHeight);
        const int16_t expected[8] = {w, h, w, c.top, c.left, c.top, c.left, h};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(q.vertices[i], expected[i]) << c.screenWidth << " #" << i;
    }
}

TEST(ScreenQuad, TextureCoordinatesShowTheTopLeftPictureUpright) {
    const ScreenQuad q = screenQuad(800, 600, 800, 450, OFFSETS);
    const float expected[8] = {400.0f / 512, 225.0f / 512, 400.0f / 512, 0, 0, 0, 0, 225.0f / 512};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(q.texCoords[i], expected[i]) << i;
}

TEST(ScreenQuad, PerspectiveBoundsOfTheSceneProjection) {
    const float aspect = 1920.0f / 1080.0f;
    const FrustumBounds b = perspectiveBounds(32.0f, aspect, 0.1f);
    const float top = static_cast<float>(0.1f * std::tan(static_cast<double>(static_cast<float>(16.0 * M_PI / 180.0))));
    EXPECT_FLOAT_EQ(b.top, top);
    EXPECT_FLOAT_EQ(b.bottom, -top);
    EXPECT_FLOAT_EQ(b.right, top * aspect);
    EXPECT_FLOAT_EQ(b.left, -top * aspect);
    EXPECT_NEAR(b.top, 0.028675f, 1e-6);
}
