// Choice of the DRM card, connector, mode and CRTC that show the demo.
#pragma once
#include <cstdint>
#include <vector>

// The timings that tell two modes of the same size apart; two modes with
// equal timings are the same signal for the screen.
struct KmsTimings {
    uint32_t clock = 0;  // kHz
    uint16_t hsyncStart = 0, hsyncEnd = 0, htotal = 0;
    uint16_t vsyncStart = 0, vsyncEnd = 0, vtotal = 0;
    uint32_t flags = 0;  // DRM_MODE_FLAG_*
};

struct KmsMode {
    int32_t width, height;
    uint32_t refresh;  // Hz
    bool preferred;    // DRM_MODE_TYPE_PREFERRED
    KmsTimings timings;
};

// The connector's state as the driver reports it. Composite outputs and
// some adapters cannot sense a screen and say "unknown".
enum class KmsConnection : uint8_t { Connected, Disconnected, Unknown };

struct KmsConnector {
    uint32_t id;
    KmsConnection connection;
    uint32_t currentCrtcId;  // CRTC driving it now through its encoder, 0 when none
    uint32_t possibleCrtcs;  // bit i: the card's CRTC i can drive it (any of its encoders)
    std::vector<KmsMode> modes;
    bool hasCurrentMode = false;  // the current CRTC shows a mode
    KmsMode currentMode{0, 0, 0, false, {}};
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
    // The mode is the one the connector's CRTC shows already: the screen is
    // taken over without a mode change and given back without one.
    bool keepsCurrentMode = false;
};

// The mode marked preferred, else the first (drivers list the best first);
// -1 for an empty list.
int32_t preferredModeIndex(const std::vector<KmsMode>& modes);

// The listed mode the connector's CRTC shows now (same size, refresh and
// timings), else -1: no current mode, or one the connector does not list.
int32_t currentModeIndex(const KmsConnector& connector);

// The CRTC already driving the connector, else the first one that can; 0
// when none can.
uint32_t crtcForConnector(const KmsCard& card, const KmsConnector& connector);

// Cards in node order, connectors in the card's order: the first connected
// connector with a mode and a CRTC wins; when no card has one, the first
// "unknown" one that does. Disconnected connectors are never taken. The mode
// is the current one when the connector lists it, else the preferred one.
KmsOutputChoice chooseKmsOutput(const std::vector<KmsCard>& cards);
