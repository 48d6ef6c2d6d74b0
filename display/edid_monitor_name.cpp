// The screen's own name, as its EDID gives it.
#include "display/edid_monitor_name.h"

namespace {
const uint8_t EDID_HEADER[8] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
constexpr size_t BASE_BLOCK = 128;
// Four descriptors of 18 bytes from byte 54 end at 54 + 4 * 18 = 126, inside the 128-byte base
// block.
constexpr size_t FIRST_DESCRIPTOR = 54;
constexpr size_t DESCRIPTOR_SIZE = 18;
constexpr uint8_t MONITOR_NAME_TAG = 0xfc;
}  // namespace

std::string edidMonitorName(const uint8_t* edid, size_t size) {
    // This size check covers every fixed offset read below.
    if (edid == nullptr || size < BASE_BLOCK) return "";
    for (size_t i = 0; i < sizeof EDID_HEADER; ++i) {
        if (edid[i] != EDID_HEADER[i]) return "";
    }
    for (size_t d = 0; d < 4; ++d) {
        const uint8_t* desc = edid + FIRST_DESCRIPTOR + d * DESCRIPTOR_SIZE;
        // A display descriptor starts with a zero pixel clock.
        if (desc[0] != 0 || desc[1] != 0 || desc[2] != 0 || desc[3] != MONITOR_NAME_TAG) continue;
        std::string name;
        // The text starts at byte 5, leaving at most 13 characters; a name that fills them has no
        // line feed and ends at the descriptor's edge.
        for (size_t k = 5; k < DESCRIPTOR_SIZE && desc[k] != '\n'; ++k) name += static_cast<char>(desc[k]);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The first name descriptor decides, even when trimming leaves its text empty.
        return name;
    }
    return "";
}
