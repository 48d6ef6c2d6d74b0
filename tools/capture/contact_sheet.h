// A contact sheet of the show: two pictures of each scene, labelled with
// their show times, in one image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The pictures' show times, scene after scene, two each.
constexpr int32_t SHEET_PICTURES = 10;
extern const int32_t SHEET_TIMES_MS[SHEET_PICTURES];
constexpr int32_t SHEET_COLUMNS = 2;

struct ContactSheet {
    int32_t pictureWidth;
    int32_t pictureRows;
    int32_t width;
    int32_t height;
    std::vector<uint32_t> rgba;  // bytes R, G, B, A in memory, width x height
};

// An empty sheet for pictures of that size: the background, no labels yet.
ContactSheet makeContactSheet(int32_t pictureWidth, int32_t pictureRows);

// The frame (1-based) that shows picture i at that step: the first drawn at
// or after its time.
int32_t sheetFrame(int32_t picture, int32_t stepMs);
// The sheet's picture that frame k shows, or -1.
int32_t sheetPictureOfFrame(int32_t k, int32_t stepMs);
// The last frame the sheet needs.
int32_t lastSheetFrame(int32_t stepMs);

// "m:ss.cc", as the label shows it.
std::string sheetTimeLabel(int32_t showTimeMs);

// Copies picture i (rgba words with a row stride of `stride` words, drawn at
// showTimeMs) into its place and writes its label under it.
void placeSheetPicture(ContactSheet& sheet, int32_t picture, const uint32_t* rgba, int32_t stride,
                       int32_t showTimeMs);
