// The contact sheet: pictures in a grid, each with its time drawn in small
// digits of its own under it.
#include "tools/capture/contact_sheet.h"

#include <cstdio>

// Scene by scene (they change at 15.2, 30.1, 45.2 and 60.15 s): one early
// and one late picture of each.
const int32_t SHEET_TIMES_MS[SHEET_PICTURES] = {
    5000, 12000, 20000, 27000, 35000, 42000, 50000, 57000, 66000, 84000,
};

namespace {

// The trailing margin is part of each cell's size, so the sheet adds just one more margin at its
// left and top edges.
constexpr int32_t MARGIN = 8;      // around and between the cells
constexpr int32_t LABEL_ROWS = 22;  // under each picture
constexpr int32_t GLYPH_SCALE = 2;  // each glyph pixel as 2 x 2
constexpr uint32_t BACKGROUND = 0xFF1E1A18u;  // R 0x18, G 0x1A, B 0x1E
constexpr uint32_t INK = 0xFFD0D0D0u;

// 5 x 7 glyphs, one row per byte, the leftmost pixel in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph GLYPHS[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
constexpr int32_t GLYPH_WIDTH = 5;
constexpr int32_t GLYPH_HEIGHT = 7;
// One blank glyph column separates the characters: (5 + 1) * 2 = 12 sheet pixels, so a label such
// as "1:24.00" takes 7 * 12 = 84.
constexpr int32_t GLYPH_ADVANCE = (GLYPH_WIDTH + 1) * GLYPH_SCALE;

const Glyph* glyphOf(char c) {
    for (const Glyph& g : GLYPHS) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

// Sets the ink pixels alone and leaves the background between them. Nothing is clipped, so x, y
// and the text's length must keep the glyphs inside the sheet.
void drawText(ContactSheet& s, int32_t x, int32_t y, const std::string& text) {
    for (const char c : text) {
        if (const Glyph* g = glyphOf(c)) {
            for (int32_t row = 0; row < GLYPH_HEIGHT * GLYPH_SCALE; ++row) {
                for (int32_t column = 0; column < GLYPH_WIDTH * GLYPH_SCALE; ++column) {
                    // Each glyph pixel covers two columns and two rows: columns 0 and 1 test bit
                    // 4, columns 8 and 9 test bit 0.
                    const bool on = g->rows[row / GLYPH_SCALE] >> (GLYPH_WIDTH - 1 - column / GLYPH_SCALE) & 1;
                    if (on) s.rgba[static_cast<size_t>(y + row) * s.width + x + column] = INK;
                }
            }
        }
        // Advances for a character without a glyph too, which leaves a gap in its place.
        x += GLYPH_ADVANCE;
    }
}

int32_t cellWidth(const ContactSheet& s) { return s.pictureWidth + MARGIN; }
int32_t cellHeight(const ContactSheet& s) { return s.pictureRows + LABEL_ROWS + MARGIN; }

}  // namespace

ContactSheet makeContactSheet(int32_t pictureWidth, int32_t pictureRows) {
    ContactSheet s;
    s.pictureWidth = pictureWidth;
    s.pictureRows = pictureRows;
    // Rounded up so that an incomplete last row still gets its space: (10 + 2 - 1) / 2 = 5.
    const int32_t rows = (SHEET_PICTURES + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    // cellWidth and cellHeight read the picture size from the sheet, so those two fields must be
    // set first. Pictures 400 wide give 8 + 2 * 408 = 824.
    s.width = MARGIN + SHEET_COLUMNS * cellWidth(s);
    s.height = MARGIN + rows * cellHeight(s);
    s.rgba.assign(static_cast<size_t>(s.width) * s.height, BACKGROUND);
    return s;
}

int32_t sheetFrame(int32_t picture, int32_t stepMs) {
    const int32_t t = SHEET_TIMES_MS[picture];
    // Division rounded up: 5000 ms at a step of 15 gives 5014 / 15 = 334, drawn at 5010 ms. At a
    // step of 20 it is exactly frame 250. The step must be positive.
    return (t + stepMs - 1) / stepMs;
}

int32_t sheetPictureOfFrame(int32_t k, int32_t stepMs) {
    for (int32_t i = 0; i < SHEET_PICTURES; ++i) {
        // Goes through sheetFrame, so both directions share one rounding; the lowest index wins if
        // a long step puts two pictures on one frame.
        if (sheetFrame(i, stepMs) == k) return i;
    }
    return -1;
}

int32_t lastSheetFrame(int32_t stepMs) {
    int32_t last = 0;
    for (int32_t i = 0; i < SHEET_PICTURES; ++i) last = sheetFrame(i, stepMs) > last ? sheetFrame(i, stepMs) : last;
    return last;
}

std::string sheetTimeLabel(int32_t showTimeMs) {
    char text[32];
    // Hundredths are cut off, not rounded, so they never reach 100: 83999 ms reads 1:23.99.
    std::snprintf(text, sizeof text, "%d:%02d.%02d", static_cast<int>(showTimeMs / 60000),
                  static_cast<int>(showTimeMs / 1000 % 60), static_cast<int>(showTimeMs % 1000 / 10));
    return text;
}

void placeSheetPicture(ContactSheet& s, int32_t picture, const uint32_t* rgba, int32_t stride, int32_t showTimeMs) {
    // Pictures fill the sheet row by row: picture 3 goes to column 1 of row 1.
    const int32_t x = MARGIN + picture % SHEET_COLUMNS * cellWidth(s);
    const int32_t y = MARGIN + picture / SHEET_COLUMNS * cellHeight(s);
    for (int32_t row = 0; row < s.pictureRows; ++row) {
        const uint32_t* from = rgba + static_cast<int64_t>(row) * stride;
        uint32_t* to = &s.rgba[static_cast<size_t>(y + row) * s.width + x];
        for (int32_t column = 0; column < s.pictureWidth; ++column) to[column] = from[column];
    }
    // Centres the 14 rows of digits in the 22 label rows, leaving 4 above and 4 below.
    const int32_t labelTop = y + s.pictureRows + (LABEL_ROWS - GLYPH_HEIGHT * GLYPH_SCALE) / 2;
    drawText(s, x, labelTop, sheetTimeLabel(showTimeMs));
}
