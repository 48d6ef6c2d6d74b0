// How a console screen is mounted: its panel orientation and the rotate=
// of its video= entry on the kernel command line, as one turn of the picture.
#include "display/kms_rotation_choice.h"

#include <cstddef>

namespace {
// The command line's words, split on blanks; quotes are not considered, as
// video= values contain no blanks.
std::string videoEntryFor(const std::string& cmdline, const std::string& connectorName) {
    const std::string key = "video=";
    std::string unnamed;
    size_t pos = 0;
    while (pos < cmdline.size()) {
        while (pos < cmdline.size() && (cmdline[pos] == ' ' || cmdline[pos] == '\t' || cmdline[pos] == '\n')) ++pos;
        size_t end = pos;
        while (end < cmdline.size() && cmdline[end] != ' ' && cmdline[end] != '\t' && cmdline[end] != '\n') ++end;
        const std::string word = cmdline.substr(pos, end - pos);
        pos = end;
        if (word.compare(0, key.size(), key) != 0) continue;
        const std::string value = word.substr(key.size());
        const size_t colon = value.find(':');
        // The first entry naming the connector wins; an entry without a name
        // counts for every connector, the last such one.
        if (colon == std::string::npos) {
            unnamed = value;
        } else if (!connectorName.empty() && value.compare(0, colon, connectorName) == 0 &&
                   colon == connectorName.size()) {
            return value.substr(colon + 1);
        }
    }
    return unnamed;
}
}  // namespace

int32_t cmdlineRotationDegrees(const std::string& cmdline, const std::string& connectorName) {
    const std::string entry = videoEntryFor(cmdline, connectorName);
    // The options follow the mode, each after a comma.
    size_t pos = entry.find(',');
    while (pos != std::string::npos) {
        const size_t start = pos + 1;
        const size_t next = entry.find(',', start);
        const std::string option = entry.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (option == "rotate=90") return 90;
        if (option == "rotate=180") return 180;
        if (option == "rotate=270") return 270;
        pos = next;
    }
    return 0;
}

int32_t panelOrientationDegrees(const std::string& value) {
    if (value == "Left Side Up") return 90;
    if (value == "Upside Down") return 180;
    if (value == "Right Side Up") return 270;
    return 0;
}

int32_t planeRotationDegrees(uint64_t bits) {
    // Bits 0..3 are the turns by 0, 90, 180 and 270 degrees; one is set.
    if (bits & (1u << 1)) return 90;
    if (bits & (1u << 2)) return 180;
    if (bits & (1u << 3)) return 270;
    return 0;
}

ScreenRotation pictureRotation(int32_t panelDegrees, int32_t cmdlineDegrees, int32_t planeDegrees) {
    return rotationFromDegrees(panelDegrees + cmdlineDegrees - planeDegrees);
}
