// The turn of a console screen from its kernel command line and panel.
#include <gtest/gtest.h>

#include "display/kms_rotation_choice.h"

TEST(KmsRotationChoice, RotateOfTheConnectorsVideoEntry) {
    const struct {
        const char* cmdline;
        const char* connector;
        int32_t degrees;
    } cases[] = {
        // The board's portrait touch display, as its documentation has it.
        {"console=tty1 root=PARTUUID=1234-02 video=DSI-1:720x1280@60,rotate=90 quiet", "DSI-1", 90},
        {"video=HDMI-A-1:1920x1080M@60,rotate=270,margin_left=8\n", "HDMI-A-1", 270},
        {"video=HDMI-A-1:1920x1080,reflect_x,rotate=180", "HDMI-A-1", 180},
        {"video=Virtual-1:1024x768,rotate=90", "Virtual-1", 90},
        // Another connector's entry, or a name that only begins the same.
        {"video=HDMI-A-2:1280x720,rotate=90", "HDMI-A-1", 0},
        {"video=HDMI-A-1:1280x720,rotate=90", "HDMI-A-10", 0},
        {"video=HDMI-A-10:1280x720,rotate=90", "HDMI-A-1", 0},
        // The first entry naming the connector, before one naming none.
        {"video=DSI-1:720x1280,rotate=270 video=DSI-1:720x1280,rotate=90", "DSI-1", 270},
        {"video=800x600,rotate=180 video=DSI-1:720x1280", "DSI-1", 0},
        {"video=800x600,rotate=180", "Composite-1", 180},
        // The mode or other options mentioning rotate, or no such option.
        {"video=DSI-1:720x1280,rotate=45", "DSI-1", 0},
        {"video=DSI-1:720x1280,rotate=900", "DSI-1", 0},
        {"xvideo=DSI-1:720x1280,rotate=90", "DSI-1", 0},
        {"", "DSI-1", 0},
        {"video=DSI-1:720x1280,rotate=90", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmdlineRotationDegrees(c.cmdline, c.connector), c.degrees) << c.cmdline;
    }
}

TEST(KmsRotationChoice, PanelOrientationAndPlaneTurnCombine) {
    EXPECT_EQ(panelOrientationDegrees("Normal"), 0);
    EXPECT_EQ(panelOrientationDegrees("Left Side Up"), 90);
    EXPECT_EQ(panelOrientationDegrees("Upside Down"), 180);
    EXPECT_EQ(panelOrientationDegrees("Right Side Up"), 270);
    EXPECT_EQ(panelOrientationDegrees(""), 0);

    EXPECT_EQ(planeRotationDegrees(0x1), 0);
    EXPECT_EQ(planeRotationDegrees(0x4), 180);
    EXPECT_EQ(planeRotationDegrees(0x4 | 0x10), 180);  // turned and reflected in x
    EXPECT_EQ(planeRotationDegrees(0x8), 270);
    EXPECT_EQ(planeRotationDegrees(0x20), 0);  // reflected only

    EXPECT_EQ(pictureRotation(0, 0, 0), ScreenRotation::Upright);
    EXPECT_EQ(pictureRotation(0, 90, 0), ScreenRotation::Quarter);
    EXPECT_EQ(pictureRotation(90, 270, 0), ScreenRotation::Upright);  // a panel turned back by the user
    EXPECT_EQ(pictureRotation(270, 180, 0), ScreenRotation::Quarter);
    // The plane already turns by 180 in hardware: nothing left for the picture.
    EXPECT_EQ(pictureRotation(0, 180, 180), ScreenRotation::Upright);
    EXPECT_EQ(pictureRotation(90, 0, 180), ScreenRotation::ThreeQuarters);
}
