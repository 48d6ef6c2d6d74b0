// Which ALSA device plays the sound on a console: the card of the screen
// the picture is on, where it can be told, else the default device.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One sound card as /proc/asound shows it.
struct AlsaCardRecord {
    std::string id;                     // cardN/id: "vc4hdmi0", "Headphones", "PCH"
    int32_t playbackDevices;            // cardN/pcm*p
    std::vector<std::string> eldTexts;  // contents of each cardN/eld#*
};

struct AlsaDeviceSetup {
    bool soundServerRunning;  // a PulseAudio or PipeWire socket answers for this user
    bool ownAlsaConfig;       // /etc/asound.conf, ~/.asoundrc or ALSA_CONFIG_PATH
    std::string connector;    // the picture's connector ("HDMI-A-1"); empty on a desktop
    std::string monitorName;  // the screen's name from its EDID; may be empty
    std::vector<AlsaCardRecord> cards;
};

// The monitor an ELD text names when it reports one present with valid
// data; empty otherwise.
std::string eldMonitorName(const std::string& eldText);

// "sysdefault:CARD=ID" for the card of the picture's screen, or "" for the
// default device. A sound server or the user's own configuration always
// keeps the default. The card is the board's HDMI card of that port
// (vc4hdmi0 for HDMI-A-1, vc4hdmi1 for HDMI-A-2; vc4hdmi where the board
// has one port), else the one card whose
// ELD shows the screen's monitor present; that card must have a single
// playback device, as the converting device plays its first one.
std::string chooseAlsaDevice(const AlsaDeviceSetup& setup);
