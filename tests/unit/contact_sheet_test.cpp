// The README's contact sheet is what the capture draws today, and its
// pictures are the frames at or after their times.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <stb/stb_image.h>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/contact_sheet.h"

namespace {

// Checks how pictures map to frames, then has runCapture draw a new sheet and compares it with
// this one from the source tree, byte by byte after decoding. Comparing pixels rather than files
// lets the PNG compression differ.
const char* const COMMITTED_SHEET = CATHODE_SOURCE_DIR "/docs/contact_sheet.png";

// Owns the buffer that stb allocates, always asked for as three channels. The pointer stays null
// when loading fails, so tests check it first.
struct Image {
    int width = 0, height = 0;
    stbi_uc* pixels = nullptr;
    explicit Image(const std::string& path) {
        int channels = 0;
        pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    }
    ~Image() { stbi_image_free(pixels); }
};

}  // namespace

TEST(ContactSheet, PicturesAreTheFramesAtOrAfterTheirTimes) {
    struct Case { int32_t stepMs, picture, frame; };
    const Case cases[] = {{20, 0, 250}, {20, 9, 4200}, {40, 0, 125}, {30, 0, 167}, {7000, 1, 2}};
    for (const Case& c : cases) {
        // With frame n at n * stepMs, picture 0 is frame 250 at 20 ms a step, which is 5000 ms. At
        // 30 ms it is frame 167, 5010 ms, because frame 166 at 4980 ms comes too early.
        EXPECT_EQ(sheetFrame(c.picture, c.stepMs), c.frame) << c.stepMs << " ms, picture " << c.picture;
        EXPECT_EQ(sheetPictureOfFrame(c.frame, c.stepMs), c.picture) << c.stepMs << " ms";
    }
    // Frame 251 directly follows a picture's frame and belongs to none, which -1 reports.
    EXPECT_EQ(sheetPictureOfFrame(251, 20), -1);
    EXPECT_EQ(lastSheetFrame(20), 4200);
    EXPECT_EQ(sheetTimeLabel(5000), "0:05.00");
    EXPECT_EQ(sheetTimeLabel(84010), "1:24.01");
}

// Fails when the show's drawing or the sheet's layout changes; then make it
// anew with build/tools/cathode-capture --sheet docs/contact_sheet.png.
TEST(ContactSheet, CommittedSheetIsWhatTheCaptureDraws) {
    char dir[] = "/tmp/contact-sheet.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string made = std::string(dir) + "/sheet.png";
    CaptureOptions options;
    options.sheetPath = made;
    ASSERT_EQ(runCapture(options), 0);

    // Both pictures are fully in memory after this, so the scratch file can go before any check
    // ends the test.
    const Image fresh(made), committed(COMMITTED_SHEET);
    unlink(made.c_str());
    rmdir(dir);
    ASSERT_NE(fresh.pixels, nullptr);
    ASSERT_NE(committed.pixels, nullptr) << COMMITTED_SHEET;
    // The loop below indexes both buffers by the fresh sheet's size, so the sizes must agree
    // first.
    ASSERT_EQ(committed.width, fresh.width);
    ASSERT_EQ(committed.height, fresh.height);
    const size_t bytes = static_cast<size_t>(fresh.width) * fresh.height * 3;
    size_t differing = 0;
    for (size_t i = 0; i < bytes; ++i) differing += fresh.pixels[i] != committed.pixels[i];
    EXPECT_EQ(differing, 0u) << COMMITTED_SHEET << " no longer matches the capture; make it anew with "
                             << "cathode-capture --sheet docs/contact_sheet.png";
}
