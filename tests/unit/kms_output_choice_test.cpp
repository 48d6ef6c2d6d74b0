// Choice of card, connector, mode and CRTC over recorded connector lists.
#include <gtest/gtest.h>

#include <vector>

#include "display/kms_output_choice.h"

namespace {
const KmsMode HD_PREFERRED{1920, 1080, 60, true};
const KmsMode HD{1920, 1080, 60, false};
const KmsMode UHD{3840, 2160, 30, false};
const KmsMode XGA{1024, 768, 60, false};
const KmsMode PANEL_PREFERRED{800, 480, 60, true};

// A board whose first node renders only (no CRTC, no connector), whose
// second drives two HDMI ports and a DSI panel; as such boards report it.
std::vector<KmsCard> boardWithRenderNodeFirst() {
    KmsCard renderOnly{true, {}, {}};
    KmsCard display{true, {80, 81, 82}, {}};
    display.connectors.push_back({30, false, 0, 0b011, {}});                   // HDMI-A-1, unplugged
    display.connectors.push_back({31, true, 0, 0b011, {UHD, HD_PREFERRED, XGA}});  // HDMI-A-2
    display.connectors.push_back({32, true, 82, 0b100, {PANEL_PREFERRED}});    // DSI-1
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
    EXPECT_EQ(crtcForConnector(card, {1, true, 41, 0b001, {HD}}), 41u);  // current wins
    EXPECT_EQ(crtcForConnector(card, {1, true, 0, 0b110, {HD}}), 41u);
    EXPECT_EQ(crtcForConnector(card, {1, true, 0, 0b1000, {HD}}), 0u);   // bit past the list
}
