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

namespace {
struct WindowPoint {
    double x, y;  // GL window space, y up
};

// Where corner i of the quad lands: orthographic space (y down) to the
// viewport, as glOrtho(0, w, h, 0) and glViewport place it.
WindowPoint cornerOnWindow(const ScreenQuad& q, const ViewportRect& v, int i) {
    const double nx = q.vertices[2 * i] / static_cast<double>(q.orthoWidth);
    const double ny = 1.0 - q.vertices[2 * i + 1] / static_cast<double>(q.orthoHeight);
    return WindowPoint{v.x + nx * v.width, v.y + ny * v.height};
}

// A point of the upright window of W x H as it lies on the screen the
// picture is turned onto, counted from that screen's corners: a quarter turn
// counter-clockwise brings the upright top left corner to the screen's bottom
// left.
WindowPoint turnPoint(WindowPoint p, int32_t w, int32_t h, ScreenRotation r) {
    switch (r) {
        case ScreenRotation::Quarter: return {h - p.y, p.x};
        case ScreenRotation::Half: return {w - p.x, h - p.y};
        case ScreenRotation::ThreeQuarters: return {p.y, w - p.x};
        case ScreenRotation::Upright: break;
    }
    return p;
}
}  // namespace

TEST(ScreenQuad, TurnedPictureLandsWhereTheTurnedScreenShowsTheUprightOne) {
    struct Case {
        int32_t uprightWidth, uprightHeight;  // the display as the layout sees it
        int32_t screenWidth, screenHeight, areaWidth, areaHeight;
        AreaPlacement placement;
    };
    // The 720 x 1280 panel turned to 1280 x 720, a 1024 x 768 screen turned
    // to portrait (a band across it), a 4:3 table size with offsets.
    const Case cases[] = {{1280, 720, 1280, 720, 1280, 720, OFFSETS},
                          {768, 1024, 768, 1024, 768, 432, OFFSETS},
                          {800, 600, 800, 600, 800, 450, OFFSETS},
                          {2560, 1080, 2560, 1080, 1920, 1080, CENTRED}};
    const ScreenRotation turns[] = {ScreenRotation::Upright, ScreenRotation::Quarter,
                                    ScreenRotation::Half, ScreenRotation::ThreeQuarters};
    for (const Case& c : cases) {
        const ViewportRect v =
            screenViewport(c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight, c.placement);
        const ScreenQuad q =
            screenQuad(c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight, c.placement);
        for (ScreenRotation r : turns) {
            const ViewportRect tv = turnViewport(v, c.uprightWidth, c.uprightHeight, r);
            const ScreenQuad tq = turnQuad(q, r);
            for (int i = 0; i < 4; ++i) {
                const WindowPoint want =
                    turnPoint(cornerOnWindow(q, v, i), c.uprightWidth, c.uprightHeight, r);
                const WindowPoint got = cornerOnWindow(tq, tv, i);
                EXPECT_NEAR(got.x, want.x, 1e-9) << c.uprightWidth << " turn " << rotationDegrees(r) << " #" << i;
                EXPECT_NEAR(got.y, want.y, 1e-9) << c.uprightWidth << " turn " << rotationDegrees(r) << " #" << i;
                EXPECT_EQ(tq.texCoords[2 * i], q.texCoords[2 * i]);
                EXPECT_EQ(tq.texCoords[2 * i + 1], q.texCoords[2 * i + 1]);
            }
        }
        // Without a turn every number stays as it was.
        const ScreenQuad same = turnQuad(q, ScreenRotation::Upright);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(same.vertices[i], q.vertices[i]);
        EXPECT_EQ(same.orthoWidth, c.areaWidth);
        EXPECT_EQ(same.orthoHeight, c.areaHeight);
    }

    // The 720 x 1280 panel turned a quarter: the picture's top row (corners
    // 1 and 2, texture row 0) lies along the panel's left edge, which is up
    // when the panel is mounted left side up, and its top left corner at the
    // panel's bottom left.
    const ScreenQuad panel = turnQuad(screenQuad(1280, 720, 1280, 720, OFFSETS), ScreenRotation::Quarter);
    const ViewportRect panelView =
        turnViewport(screenViewport(1280, 720, 1280, 720, OFFSETS), 1280, 720, ScreenRotation::Quarter);
    EXPECT_EQ(panelView.width, 720);
    EXPECT_EQ(panelView.height, 1280);
    EXPECT_LE(cornerOnWindow(panel, panelView, 1).x, 0.0);
    EXPECT_LE(cornerOnWindow(panel, panelView, 2).x, 0.0);
    EXPECT_LT(cornerOnWindow(panel, panelView, 2).y, 1.0);  // GL's y counts up
}

TEST(ScreenQuad, RotationFromDegreesAndTurnedSizes) {
    const struct {
        int32_t degrees;
        ScreenRotation rotation;
    } cases[] = {{0, ScreenRotation::Upright},   {90, ScreenRotation::Quarter},
                 {180, ScreenRotation::Half}, {270, ScreenRotation::ThreeQuarters},
                 {360, ScreenRotation::Upright}, {450, ScreenRotation::Quarter},
                 {-90, ScreenRotation::ThreeQuarters}, {45, ScreenRotation::Upright}};
    for (const auto& c : cases) EXPECT_EQ(rotationFromDegrees(c.degrees), c.rotation) << c.degrees;

    int32_t w = 720, h = 1280;
    turnedSize(ScreenRotation::Quarter, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    turnedSize(ScreenRotation::Half, w, h);
    EXPECT_EQ(w, 1280);
    turnedSize(ScreenRotation::ThreeQuarters, w, h);
    EXPECT_EQ(w, 720);
}

// The 2D space's corners land on the viewport's: (0, 0) top left, the
// area's size bottom right, every z of the quad (0) on the near plane.
TEST(ScreenQuad, QuadProjectionMapsTheAreaOntoTheViewport) {
    const int32_t sizes[][2] = {{800, 450}, {1920, 1080}, {1776, 1000}, {1024, 576}};
    for (const auto& size : sizes) {
        const QuadProjection p = quadProjection(size[0], size[1]);
        auto clip = [&](float x, float y, int row) {
            return p.m[row] * x + p.m[4 + row] * y + p.m[12 + row];
        };
        const float w = static_cast<float>(size[0]);
        const float h = static_cast<float>(size[1]);
        EXPECT_EQ(clip(0, 0, 0), -1.0f) << size[0];
        EXPECT_EQ(clip(0, 0, 1), 1.0f) << size[0];
        EXPECT_FLOAT_EQ(clip(w, h, 0), 1.0f) << size[0];
        EXPECT_FLOAT_EQ(clip(w, h, 1), -1.0f) << size[0];
        EXPECT_EQ(clip(w, h, 2), -1.0f) << size[0];
        EXPECT_EQ(p.m[15], 1.0f);
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) EXPECT_EQ(p.m[i], 0.0f) << i;
    }
}
