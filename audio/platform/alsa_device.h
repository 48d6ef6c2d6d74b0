// The ALSA device of the picture's screen on a console, from what the
// system shows of its sound cards, servers and configuration.
#pragma once
#include <string>

// The connector the picture is on and the name of its screen; empty on a
// desktop. Set once the display is open, before the stream is.
void setPictureScreen(const std::string& connector, const std::string& monitorName);

// The device to try before the default one ("sysdefault:CARD=vc4hdmi0"),
// or "" when the default device is the one to use.
std::string pictureAlsaDevice();
