// The sound card of the picture's screen, over card lists as boards show them.
#include <gtest/gtest.h>

#include "audio/alsa_device_choice.h"

namespace {
// An ELD as the HD-audio driver prints it in /proc/asound/cardN/eld#D.P.
std::string eld(bool present, bool valid, const std::string& name) {
    // The driver's key and value stand on one line with tabs between them, and this text ends in a
    // newline, so whatever a test appends comes after the sad_count line and not after the monitor
    // name.
    return std::string("monitor_present\t\t") + (present ? "1" : "0") + "\neld_valid\t\t" +
           (valid ? "1" : "0") + "\nmonitor_name\t\t" + name +
           "\nconnection_type\t\tHDMI\neld_version\t\t[0x2] CEA-861D or below\n"
           "manufacture_id\t\t0x10ac\nsad_count\t\t1\n";
}

// The last member holds a card's ELD texts. These three cards have none, so they can be matched
// only by card id and connector.
const AlsaCardRecord HEADPHONES{"Headphones", 1, {}};
const AlsaCardRecord HDMI0{"vc4hdmi0", 1, {}};
const AlsaCardRecord HDMI1{"vc4hdmi1", 1, {}};

// Both leading flags are false here, so the connector, monitor and cards alone decide the result.
// The two cases that set a flag build AlsaDeviceSetup themselves and expect no device, even though
// HDMI-A-1 has its card in the list.
AlsaDeviceSetup console(const std::string& connector, std::vector<AlsaCardRecord> cards,
                        const std::string& monitor = "") {
    return AlsaDeviceSetup{false, false, connector, monitor, std::move(cards)};
}
}  // namespace

// An empty string means that no card is chosen. Connector numbers start at 1 and numbered card ids
// at 0, so HDMI-A-2 belongs to vc4hdmi1.
TEST(AlsaDeviceChoice, TheCardOfThePicturesConnector) {
    // The jack shifts the HDMI cards by one place: HDMI1 is at index 2 here and at index 1 in
    // fiveCards. Both lists must give vc4hdmi1 for HDMI-A-2, so the choice has to go by id and not
    // by position.
    const std::vector<AlsaCardRecord> fourCards{HEADPHONES, HDMI0, HDMI1};  // board with a jack
    const std::vector<AlsaCardRecord> fiveCards{HDMI0, HDMI1};              // board without one
    // An id without a digit serves port 1 only; HDMI-A-2 must not fall back to it.
    const std::vector<AlsaCardRecord> threeCards{HEADPHONES, {"vc4hdmi", 1, {}}};  // one HDMI port
    // The first ELD names the very monitor the DP-1 case asks for, yet that case expects no
    // device. The result names a card and not a device on it, and this card's first device is the
    // analogue one.
    const AlsaCardRecord pchWithHdmi{"PCH", 4, {eld(true, true, "DELL U2415"), eld(false, false, "")}};
    const AlsaCardRecord hdmiOnly{"HDMI", 1, {eld(true, true, "DELL U2415")}};
    const struct {
        const char* what;
        AlsaDeviceSetup setup;
        const char* device;
    } cases[] = {
        {"jack first, picture on HDMI-A-1", console("HDMI-A-1", fourCards), "sysdefault:CARD=vc4hdmi0"},
        {"jack first, picture on HDMI-A-2", console("HDMI-A-2", fourCards), "sysdefault:CARD=vc4hdmi1"},
        {"no jack, second port", console("HDMI-A-2", fiveCards), "sysdefault:CARD=vc4hdmi1"},
        {"one port", console("HDMI-A-1", threeCards), "sysdefault:CARD=vc4hdmi"},
        {"second port, board has one HDMI card", console("HDMI-A-2", threeCards), ""},
        {"HDMI audio disabled: only the jack", console("HDMI-A-1", {HEADPHONES}), ""},
        {"panel or composite: no sound of its own", console("DSI-1", fourCards), ""},
        {"composite", console("Composite-1", fourCards), ""},
        {"desktop: no connector", console("", fourCards), ""},
        {"not a port number", console("HDMI-A-x", fourCards), ""},
        {"sound server running", AlsaDeviceSetup{true, false, "HDMI-A-1", "", fourCards}, ""},
        {"user's own ALSA configuration", AlsaDeviceSetup{false, true, "HDMI-A-1", "", fourCards}, ""},
        // Elsewhere, the card whose ELD shows the screen's monitor.
        {"ELD on an HDMI-only card", console("HDMI-A-1", {{"PCH", 1, {}}, hdmiOnly}, "DELL U2415"), "sysdefault:CARD=HDMI"},
        {"ELD on a card whose first device is analogue", console("DP-1", {pchWithHdmi}, "DELL U2415"), ""},
        {"ELD of another monitor", console("HDMI-A-1", {hdmiOnly}, "LG TV"), ""},
        {"screen without a name", console("HDMI-A-1", {hdmiOnly}, ""), ""},
        {"same monitor on two cards", console("HDMI-A-1", {hdmiOnly, {"HDMI_1", 1, {eld(true, true, "DELL U2415")}}}, "DELL U2415"), ""},
        {"ELD of an unplugged monitor", console("HDMI-A-1", {{"HDMI", 1, {eld(false, true, "DELL U2415")}}}, "DELL U2415"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseAlsaDevice(c.setup), c.device) << c.what;
}

TEST(AlsaDeviceChoice, EldMonitorNameNeedsAPresentMonitorAndValidData) {
    EXPECT_EQ(eldMonitorName(eld(true, true, "DELL U2415")), "DELL U2415");
    // The padding after the name must be stripped.
    EXPECT_EQ(eldMonitorName(eld(true, true, "SONY TV  ") + "\r\n"), "SONY TV");
    EXPECT_EQ(eldMonitorName(eld(true, false, "DELL U2415")), "");
    EXPECT_EQ(eldMonitorName(eld(false, true, "DELL U2415")), "");
    // Keys must match whole. The other two lines would yield X, so a parser that took
    // monitor_present_x for monitor_present by its prefix would fail here.
    EXPECT_EQ(eldMonitorName("monitor_present_x\t1\neld_valid\t1\nmonitor_name\tX\n"), "");
    EXPECT_EQ(eldMonitorName(""), "");
}
