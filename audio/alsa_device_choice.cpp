// Which ALSA device plays the sound on a console: the card of the screen
// the picture is on, where it can be told, else the default device.
#include "audio/alsa_device_choice.h"

#include <cstddef>
#include <sstream>

namespace {
const char HDMI_PREFIX[] = "HDMI-A-";

// The value after the key on its line ("monitor_name\t\tDELL U2415"), with
// the blanks between trimmed; false when no line has the key.
bool eldField(const std::string& text, const std::string& key, std::string& value) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        if (line.size() > key.size() && line[key.size()] != ' ' && line[key.size()] != '\t') continue;
        size_t start = key.size();
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        size_t end = line.size();
        while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
        value = line.substr(start, end - start);
        return true;
    }
    return false;
}

// The board's HDMI card of a port: HDMI-A-1 is vc4hdmi0, HDMI-A-2 vc4hdmi1
// on the boards with two ports; the boards with one call it vc4hdmi.
std::string boardHdmiCard(const std::string& connector) {
    const size_t prefix = sizeof HDMI_PREFIX - 1;
    if (connector.compare(0, prefix, HDMI_PREFIX) != 0 || connector.size() == prefix) return "";
    int32_t port = 0;
    for (size_t i = prefix; i < connector.size(); ++i) {
        const char c = connector[i];
        if (c < '0' || c > '9' || port > 99) return "";
        port = port * 10 + (c - '0');
    }
    if (port < 1) return "";
    return "vc4hdmi" + std::to_string(port - 1);
}
}  // namespace

std::string eldMonitorName(const std::string& eldText) {
    std::string present, valid, name;
    if (!eldField(eldText, "monitor_present", present) || present != "1") return "";
    if (!eldField(eldText, "eld_valid", valid) || valid != "1") return "";
    eldField(eldText, "monitor_name", name);
    return name;
}

std::string chooseAlsaDevice(const AlsaDeviceSetup& setup) {
    if (setup.soundServerRunning || setup.ownAlsaConfig || setup.connector.empty()) return "";
    const std::string boardCard = boardHdmiCard(setup.connector);
    for (const AlsaCardRecord& card : setup.cards) {
        if (boardCard.empty()) break;
        if (card.id == boardCard || (boardCard == "vc4hdmi0" && card.id == "vc4hdmi")) {
            return "sysdefault:CARD=" + card.id;
        }
    }
    if (setup.monitorName.empty()) return "";
    const AlsaCardRecord* found = nullptr;
    for (const AlsaCardRecord& card : setup.cards) {
        bool shows = false;
        for (const std::string& eld : card.eldTexts) shows = shows || eldMonitorName(eld) == setup.monitorName;
        if (!shows) continue;
        if (found != nullptr) return "";  // the same monitor on two cards: no telling which
        found = &card;
    }
    if (found == nullptr || found->playbackDevices != 1) return "";
    return "sysdefault:CARD=" + found->id;
}
