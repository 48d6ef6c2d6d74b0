// How a console screen is mounted: its panel orientation and the rotate=
// of its video= entry on the kernel command line, as one turn of the picture.
#pragma once
#include <cstdint>
#include <string>

#include "display/screen_quad.h"

// The rotate= degrees (0, 90, 180 or 270) of the video= entry for the named
// connector in a kernel command line ("video=DSI-1:720x1280@60,rotate=90"),
// else of the entry that names no connector ("video=800x600,rotate=180"),
// as the kernel looks them up; 0 without one or for another value.
int32_t cmdlineRotationDegrees(const std::string& cmdline, const std::string& connectorName);

// The turn of the connector's "panel orientation" property, by the name of
// its value: "Left Side Up" is 90, "Upside Down" 180, "Right Side Up" 270;
// "Normal" and anything else 0.
int32_t panelOrientationDegrees(const std::string& value);

// The turn in a plane's "rotation" property (DRM_MODE_ROTATE_* bits, the
// reflections ignored), in degrees.
int32_t planeRotationDegrees(uint64_t rotationBits);

// The turn left for the picture to make: the panel's and the command line's
// together, as the kernel turns its own console, less what the scan-out
// plane already turns in hardware (a driver may turn its planes by 180).
ScreenRotation pictureRotation(int32_t panelDegrees, int32_t cmdlineDegrees, int32_t planeDegrees);
