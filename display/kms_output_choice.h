// Choice of the DRM card, connector, mode and CRTC that show the demo.
#pragma once
#include <cstdint>
#include <vector>

struct KmsMode {
    int32_t width, height;
    uint32_t refresh;  // Hz
    bool preferred;    // DRM_MODE_TYPE_PREFERRED
};

struct KmsConnector {
    uint32_t id;
    bool connected;
    uint32_t currentCrtcId;  // CRTC driving it now through its encoder, 0 when none
    uint32_t possibleCrtcs;  // bit i: the card's CRTC i can drive it (any of its encoders)
    std::vector<KmsMode> modes;
};

struct KmsCard {
    bool opened;  // false: the node could not be opened or is no mode-setting device
    std::vector<uint32_t> crtcIds;
    std::vector<KmsConnector> connectors;
};

struct KmsOutputChoice {
    int32_t card = -1;  // indices into the lists given; -1 when nothing fits
    int32_t connector = -1;
    int32_t mode = -1;
    uint32_t crtcId = 0;
};

// The mode marked preferred, else the first (drivers list the best first);
// -1 for an empty list.
int32_t preferredModeIndex(const std::vector<KmsMode>& modes);

// The CRTC already driving the connector, else the first one that can; 0
// when none can.
uint32_t crtcForConnector(const KmsCard& card, const KmsConnector& connector);

// Cards in node order, connectors in the card's order: the first connected
// connector with a mode and a CRTC wins.
KmsOutputChoice chooseKmsOutput(const std::vector<KmsCard>& cards);
