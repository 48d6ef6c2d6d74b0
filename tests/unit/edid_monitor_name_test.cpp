// The monitor name read from an EDID base block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/edid_monitor_name.h"

namespace {
// A base block with a detailed timing first and the given text in the name
// descriptor at the given place (1..3), padded as EDIDs pad it.
std::vector<uint8_t> edidWithName(const char* name, int slot) {
    std::vector<uint8_t> e(128, 0);
    const uint8_t header[8] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
    std::memcpy(e.data(), header, 8);
    e[54] = 0x02;  // first descriptor: a timing (pixel clock 0x3a02)
    e[55] = 0x3a;
    uint8_t* d = e.data() + 54 + 18 * slot;
    d[3] = 0xfc;
    const size_t n = std::strlen(name);
    for (size_t k = 0; k < 13; ++k) d[5 + k] = k < n ? static_cast<uint8_t>(name[k]) : (k == n ? '\n' : ' ');
    return e;
}
}  // namespace

TEST(EdidMonitorName, NameDescriptorAnywhereAfterTheTiming) {
    EXPECT_EQ(edidMonitorName(edidWithName("DELL U2415", 1).data(), 128), "DELL U2415");
    EXPECT_EQ(edidMonitorName(edidWithName("SONY TV  *00", 3).data(), 256), "SONY TV  *00");
    EXPECT_EQ(edidMonitorName(edidWithName("LG TV SSCR2", 2).data(), 128), "LG TV SSCR2");
    // Thirteen characters fill the descriptor with no line feed.
    EXPECT_EQ(edidMonitorName(edidWithName("ABCDEFGHIJKLM", 1).data(), 128), "ABCDEFGHIJKLM");

    std::vector<uint8_t> noName = edidWithName("X", 1);
    noName[54 + 18 + 3] = 0xff;  // a serial number descriptor instead
    EXPECT_EQ(edidMonitorName(noName.data(), 128), "");
    std::vector<uint8_t> badHeader = edidWithName("DELL U2415", 1);
    badHeader[1] = 0;
    EXPECT_EQ(edidMonitorName(badHeader.data(), 128), "");
    EXPECT_EQ(edidMonitorName(edidWithName("DELL U2415", 1).data(), 127), "");
    EXPECT_EQ(edidMonitorName(nullptr, 0), "");
}
