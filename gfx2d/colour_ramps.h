// The colour ramps of lit faces and the shade tables, built from RGB565 colours.
#pragma once
#include <cstdint>

constexpr int32_t COLOUR_RAMP_SIZE = 64;
constexpr int32_t SHADE_TABLE_SIZE = 66 * 256;

// The four ramps of lit faces, picked by face colour (1 B, 2 C, 3 D, other A);
// the scene set-up fills them.
extern uint16_t RAMP_A[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_B[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_C[COLOUR_RAMP_SIZE];
extern uint16_t RAMP_D[COLOUR_RAMP_SIZE];

// Channel-wise halving of an RGB565 colour, truncating.
inline uint16_t half(uint16_t c) { return static_cast<uint16_t>((c >> 1) & 0x7bef); }

void buildColourRamp(uint16_t a, uint16_t b, uint16_t* out);          // 64 entries
void buildColourRampReversed(uint16_t a, uint16_t b, uint16_t* out);  // 64 entries
void buildColourRamp256(uint16_t a, uint16_t b, uint16_t* out);       // 256 entries
void buildShadeTable(const uint16_t* palette, uint16_t* out);         // 66 * 256 entries
