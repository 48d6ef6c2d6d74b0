// Choice of card, connector, mode and CRTC over recorded connector lists.
#include <gtest/gtest.h>

#include <vector>

#include "display/kms_output_choice.h"

namespace {
const KmsMode HD_PREFERRED{1920, 1080, 60, true, {}};
const KmsMode HD{1920, 1080, 60, false, {}};
const KmsMode UHD{3840, 2160, 30, false, {}};
const KmsMode XGA{1024, 768, 60, false, {}};
const KmsMode PANEL_PREFERRED{800, 480, 60, true, {}};
constexpr KmsConnection ON = KmsConnection::Connected;
constexpr KmsConnection OFF = KmsConnection::Disconnected;
constexpr KmsConnection UNKNOWN = KmsConnection::Unknown;

// A board whose first node renders only (no CRTC, no connector), whose
// second drives two HDMI ports and a DSI panel; as such boards report it.
std::vector<KmsCard> boardWithRenderNodeFirst() {
    KmsCard renderOnly{true, {}, {}};
    KmsCard display{true, {80, 81, 82}, {}};
    display.connectors.push_back({30, OFF, 0, 0b011, {}});                   // HDMI-A-1, unplugged
    display.connectors.push_back({31, ON, 0, 0b011, {UHD, HD_PREFERRED, XGA}});  // HDMI-A-2
    display.connectors.push_back({32, ON, 82, 0b100, {PANEL_PREFERRED}});    // DSI-1
    return {renderOnly, display};
}
}  // namespace

TEST(KmsOutputChoice, FirstConnectedConnectorOnTheFirstCardThatHasOne) {
    const KmsOutputChoice c = chooseKmsOutput(boardWithRenderNodeFirst());
    EXPECT_EQ(c.card, 1);
    EXPECT_EQ(c.connector, 1);
    EXPECT_EQ(c.mode, 1);      // the preferred mode, not the first or the largest
    EXPECT_EQ(c.crtcId, 80u);  // first CRTC its encoders can use
}

TEST(KmsOutputChoice, SkipsCardsThatDidNotOpenAndConnectorsWithoutModeOrCrtc) {
    std::vector<KmsCard> cards = boardWithRenderNodeFirst();
    cards[1].connectors[1].modes.clear();  // connected, but reports no mode
    KmsOutputChoice c = chooseKmsOutput(cards);
    EXPECT_EQ(c.connector, 2);
    EXPECT_EQ(c.crtcId, 82u);  // the CRTC already driving the panel

    cards[1].connectors[2].possibleCrtcs = 0;
    cards[1].connectors[2].currentCrtcId = 99;  // not one of the card's CRTCs
    EXPECT_EQ(chooseKmsOutput(cards).card, -1);

    std::vector<KmsCard> laterCard = boardWithRenderNodeFirst();
    laterCard[1].opened = false;
    laterCard.push_back(boardWithRenderNodeFirst()[1]);
    EXPECT_EQ(chooseKmsOutput(laterCard).card, 2);

    EXPECT_EQ(chooseKmsOutput({}).card, -1);
}

TEST(KmsOutputChoice, ModeAndCrtcRules) {
    EXPECT_EQ(preferredModeIndex({HD, UHD}), 0);  // none preferred: the first
    EXPECT_EQ(preferredModeIndex({XGA, HD, HD_PREFERRED, PANEL_PREFERRED}), 2);
    EXPECT_EQ(preferredModeIndex({}), -1);

    KmsCard card{true, {40, 41, 42}, {}};
    EXPECT_EQ(crtcForConnector(card, {1, ON, 41, 0b001, {HD}}), 41u);  // current wins
    EXPECT_EQ(crtcForConnector(card, {1, ON, 0, 0b110, {HD}}), 41u);
    EXPECT_EQ(crtcForConnector(card, {1, ON, 0, 0b1000, {HD}}), 0u);   // bit past the list
}

// A connector driven by CRTC 80 that shows `current` now.
KmsConnector showing(KmsConnection state, std::vector<KmsMode> modes, const KmsMode& current) {
    KmsConnector c{31, state, 80, 0b001, std::move(modes)};
    c.hasCurrentMode = true;
    c.currentMode = current;
    return c;
}

TEST(KmsOutputChoice, KeepsTheModeTheConsoleShowsWhenTheConnectorListsIt) {
    const KmsMode uhd30Preferred{3840, 2160, 30, true, {297000, 4016, 4104, 4400, 2168, 2178, 2250, 5}};
    const KmsMode hd60{1920, 1080, 60, false, {148500, 2008, 2052, 2200, 1084, 1089, 1125, 5}};
    const KmsMode hd50{1920, 1080, 50, false, {148500, 2448, 2492, 2640, 1084, 1089, 1125, 5}};
    const KmsMode hd60Preferred{1920, 1080, 60, true, hd60.timings};
    KmsMode hd60Other = hd60;  // same size and refresh, other timings
    hd60Other.timings.clock = 148352;
    struct Case {
        const char* what;
        KmsConnector connector;
        int32_t mode;
        bool keeps;
    };
    const Case cases[] = {
        {"console at 1080p60 by video=, TV prefers 2160p30", showing(ON, {uhd30Preferred, hd60, hd50}, hd60), 1, true},
        {"console in the preferred mode", showing(ON, {uhd30Preferred, hd60}, uhd30Preferred), 0, true},
        {"same size as preferred, other refresh", showing(ON, {hd60Preferred, hd50}, hd50), 1, true},
        {"current mode not listed", showing(ON, {uhd30Preferred, hd60}, hd60Other), 0, false},
        {"current size listed, timings differ", showing(ON, {hd60Preferred}, hd60Other), 0, false},
        {"unknown connector keeps its mode too", showing(UNKNOWN, {XGA, HD_PREFERRED}, XGA), 0, true},
    };
    for (const Case& c : cases) {
        const KmsOutputChoice choice = chooseKmsOutput({KmsCard{true, {80, 81}, {c.connector}}});
        EXPECT_EQ(choice.mode, c.mode) << c.what;
        EXPECT_EQ(choice.keepsCurrentMode, c.keeps) << c.what;
    }

    KmsConnector noMode = showing(ON, {hd60Preferred, hd50}, hd50);
    noMode.hasCurrentMode = false;  // CRTC off
    EXPECT_FALSE(chooseKmsOutput({KmsCard{true, {80}, {noMode}}}).keepsCurrentMode);

    // The mode shown by a CRTC that is not among the card's does not count.
    KmsConnector stray = showing(ON, {hd60Preferred, hd50}, hd50);
    stray.currentCrtcId = 99;
    const KmsOutputChoice fresh = chooseKmsOutput({KmsCard{true, {80}, {stray}}});
    EXPECT_EQ(fresh.mode, 0);
    EXPECT_FALSE(fresh.keepsCurrentMode);
}

TEST(KmsOutputChoice, UnknownConnectorsOnlyWhenNoneIsConnected) {
    // A composite output says "unknown" and lists its PAL mode; an HDMI
    // port with nothing plugged in lists no mode, one with a screen that was
    // switched off at boot says "disconnected" but may keep modes.
    const KmsMode pal{720, 576, 50, true, {}};
    KmsCard board{true, {80, 81}, {}};
    board.connectors.push_back({40, OFF, 0, 0b11, {HD_PREFERRED}});  // HDMI-A-1, screen off
    board.connectors.push_back({41, UNKNOWN, 0, 0b11, {}});          // DPI, no mode
    board.connectors.push_back({42, UNKNOWN, 0, 0b10, {pal}});       // Composite-1
    KmsOutputChoice c = chooseKmsOutput({board});
    EXPECT_EQ(c.connector, 2);
    EXPECT_EQ(c.crtcId, 81u);

    // A connected screen on a later card beats an unknown one on the first.
    KmsCard second{true, {90}, {{50, ON, 0, 0b1, {XGA}}}};
    c = chooseKmsOutput({board, second});
    EXPECT_EQ(c.card, 1);
    EXPECT_EQ(c.connector, 0);

    board.connectors[2].connection = OFF;
    EXPECT_EQ(chooseKmsOutput({board}).card, -1);  // disconnected ones never
}
