// The screen's own name, as its EDID gives it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The text of the monitor name descriptor (tag 0xFC) of an EDID base block,
// up to its line feed and without trailing blanks; empty when the block is
// short, has no such descriptor, or is no EDID.
std::string edidMonitorName(const uint8_t* edid, size_t size);
