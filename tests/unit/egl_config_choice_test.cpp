// Choice of the OpenGL ES version and of the EGL configuration over lists of attribute records.
#include <gtest/gtest.h>

#include <vector>

#include "display/egl_config_choice.h"

namespace {
// Tests the two choices on plain records and strings, so no display is needed. Each
// EglConfigTraits holds red bits, conformance bits, surface bits and samples, in that order.
// chooseEglConfig gets a list and the conformance wanted, and returns an index, or -1 when nothing
// qualifies.
constexpr int32_t ES1 = CONFORMANT_OPENGL_ES1_BIT;
constexpr int32_t ES2 = CONFORMANT_OPENGL_ES2_BIT;
constexpr int32_t WINDOW = SURFACE_WINDOW_BIT;
constexpr int32_t PBUFFER = 0x0001;

// Qualifies for either ES version, so in a list of these only the sample count and the position
// decide.
EglConfigTraits good(int32_t samples) { return {8, ES1 | ES2, WINDOW | PBUFFER, samples}; }
}  // namespace

TEST(EglConfigChoice, PicksFirstMultisampledElseLastQualifying) {
    struct Case { const char* what; std::vector<EglConfigTraits> configs; int32_t chosen; };
    const Case cases[] = {
        {"first multisampled, though later ones are too", {good(0), good(1), good(0), good(1)}, 1},
        {"none multisampled: the last qualifying", {good(0), good(0), {5, ES1, WINDOW, 0}}, 1},
        {"multisampled first of all", {good(1), good(0)}, 0},
        {"a non-qualifying multisampled one does not stop the scan",
         {good(0), {8, ES1, PBUFFER, 1}, good(0)}, 2},
        {"8-bit red without the window bit is never chosen", {{8, ES1, PBUFFER, 0}}, -1},
        {"no ES 1.x conformance", {{8, ES2, WINDOW, 1}}, -1},
        {"red must be exactly 8", {{10, ES1, WINDOW, 0}, {5, ES1, WINDOW, 0}}, -1},
        {"empty list", {}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseEglConfig(c.configs.data(), static_cast<int32_t>(c.configs.size()), ES1), c.chosen)
            << c.what;
    }
}

// For a 2.0 context the same rules ask for 2.0 conformance instead.
TEST(EglConfigChoice, TheConformanceAskedForDecides) {
    const std::vector<EglConfigTraits> configs = {{8, ES1, WINDOW, 1}, {8, ES2, WINDOW, 0},
                                                  {8, ES1 | ES2, WINDOW, 0}, {8, ES2, PBUFFER, 1}};
    EXPECT_EQ(chooseEglConfig(configs.data(), 4, ES1), 0);
    // Records 1 and 2 qualify for 2.0 and neither is multisampled, so the last one wins. Record 3
    // is multisampled but lacks the window bit.
    EXPECT_EQ(chooseEglConfig(configs.data(), 4, ES2), 2);
}

TEST(EglConfigChoice, VersionsTriedOneFirstUnlessTheTestSeamForcesOne) {
    struct Case { const char* forced; std::vector<int32_t> versions; };
    const Case cases[] = {
        {nullptr, {1, 2}}, {"", {1, 2}}, {"1", {1}}, {"2", {2}}, {"3", {1, 2}}, {"2.0", {1, 2}},
    };
    for (const Case& c : cases) {
        // Only exactly "1" or "2" forces a version; "2.0", "3" and an empty string leave the order
        // at 1, then 2.
        const GlesVersions v = glesVersionsToTry(c.forced);
        // Only the first count entries of the array are compared.
        EXPECT_EQ(std::vector<int32_t>(v.versions, v.versions + v.count), c.versions)
            << (c.forced ? c.forced : "unset");
    }
}
