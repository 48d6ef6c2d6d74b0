// Choice of the DRM card, connector, mode and CRTC that show the demo.
#include "display/kms_output_choice.h"

#include <cstddef>

int32_t preferredModeIndex(const std::vector<KmsMode>& modes) {
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].preferred) return static_cast<int32_t>(i);
    }
    return modes.empty() ? -1 : 0;
}

uint32_t crtcForConnector(const KmsCard& card, const KmsConnector& connector) {
    if (connector.currentCrtcId != 0) {
        for (uint32_t id : card.crtcIds) {
            if (id == connector.currentCrtcId) return id;
        }
    }
    // The mask has one bit per CRTC index; only 32 are expressible.
    for (size_t i = 0; i < card.crtcIds.size() && i < 32; ++i) {
        if ((connector.possibleCrtcs >> i) & 1u) return card.crtcIds[i];
    }
    return 0;
}

KmsOutputChoice chooseKmsOutput(const std::vector<KmsCard>& cards) {
    for (size_t c = 0; c < cards.size(); ++c) {
        const KmsCard& card = cards[c];
        if (!card.opened) continue;
        for (size_t k = 0; k < card.connectors.size(); ++k) {
            const KmsConnector& connector = card.connectors[k];
            if (!connector.connected) continue;
            const int32_t mode = preferredModeIndex(connector.modes);
            if (mode < 0) continue;
            const uint32_t crtc = crtcForConnector(card, connector);
            if (crtc == 0) continue;
            KmsOutputChoice choice;
            choice.card = static_cast<int32_t>(c);
            choice.connector = static_cast<int32_t>(k);
            choice.mode = mode;
            choice.crtcId = crtc;
            return choice;
        }
    }
    return KmsOutputChoice{};
}
