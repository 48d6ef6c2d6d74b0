// Choice of the DRM card, connector, mode and CRTC that show the demo.
#include "display/kms_output_choice.h"

#include <cstddef>

namespace {
bool sameTimings(const KmsTimings& a, const KmsTimings& b) {
    return a.clock == b.clock && a.hsyncStart == b.hsyncStart && a.hsyncEnd == b.hsyncEnd &&
           a.htotal == b.htotal && a.vsyncStart == b.vsyncStart && a.vsyncEnd == b.vsyncEnd &&
           a.vtotal == b.vtotal && a.flags == b.flags;
}

bool sameMode(const KmsMode& a, const KmsMode& b) {
    // The preferred mark is left out of the comparison: it ranks a mode in the list and does not
    // change the signal, so a current mode matches its listed twin whether or not both carry it.
    return a.width == b.width && a.height == b.height && a.refresh == b.refresh &&
           sameTimings(a.timings, b.timings);
}

// The first connector in the given state that can show something.
KmsOutputChoice firstUsable(const std::vector<KmsCard>& cards, KmsConnection state) {
    for (size_t c = 0; c < cards.size(); ++c) {
        const KmsCard& card = cards[c];
        // A skipped card still counts in c, so the index returned fits the caller's full list.
        if (!card.opened) continue;
        for (size_t k = 0; k < card.connectors.size(); ++k) {
            const KmsConnector& connector = card.connectors[k];
            if (connector.connection != state) continue;
            const int32_t preferred = preferredModeIndex(connector.modes);
            // Negative only for an empty mode list; such a connector is passed over even when it
            // is connected.
            if (preferred < 0) continue;
            const uint32_t crtc = crtcForConnector(card, connector);
            // 0 stands for no CRTC, and the search moves on to the next connector instead of
            // failing.
            if (crtc == 0) continue;
            // The current mode counts only on the CRTC that shows it.
            const int32_t current = crtc == connector.currentCrtcId ? currentModeIndex(connector) : -1;
            KmsOutputChoice choice;
            choice.card = static_cast<int32_t>(c);
            choice.connector = static_cast<int32_t>(k);
            choice.mode = current >= 0 ? current : preferred;
            choice.crtcId = crtc;
            // Same test as for the mode above, so the flag is true exactly when the current mode
            // was taken.
            choice.keepsCurrentMode = current >= 0;
            return choice;
        }
    }
    // The defaults leave card at -1, which chooseKmsOutput reads as nothing found.
    return KmsOutputChoice{};
}
}  // namespace

int32_t preferredModeIndex(const std::vector<KmsMode>& modes) {
    for (size_t i = 0; i < modes.size(); ++i) {
        // With several modes marked preferred, the earliest in the list wins.
        if (modes[i].preferred) return static_cast<int32_t>(i);
    }
    return modes.empty() ? -1 : 0;
}

int32_t currentModeIndex(const KmsConnector& connector) {
    if (!connector.hasCurrentMode) return -1;
    for (size_t i = 0; i < connector.modes.size(); ++i) {
        if (sameMode(connector.modes[i], connector.currentMode)) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t crtcForConnector(const KmsCard& card, const KmsConnector& connector) {
    // The current CRTC is taken only if the card lists it; otherwise the mask decides as for an
    // idle connector.
    if (connector.currentCrtcId != 0) {
        for (uint32_t id : card.crtcIds) {
            if (id == connector.currentCrtcId) return id;
        }
    }
    // The mask has one bit per CRTC index; only 32 are expressible.
    for (size_t i = 0; i < card.crtcIds.size() && i < 32; ++i) {
        // With crtcIds {40, 41, 42} and a mask of binary 110, bit 0 is clear and bit 1 is set, so
        // 41 is returned.
        if ((connector.possibleCrtcs >> i) & 1u) return card.crtcIds[i];
    }
    return 0;
}

KmsOutputChoice chooseKmsOutput(const std::vector<KmsCard>& cards) {
    // All cards are searched for a connected screen before any unknown one is considered, so a
    // connected screen on the last card beats an unknown one on the first.
    const KmsOutputChoice connected = firstUsable(cards, KmsConnection::Connected);
    if (connected.card >= 0) return connected;
    return firstUsable(cards, KmsConnection::Unknown);
}
