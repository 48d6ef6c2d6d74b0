// Synthesis of the soundtrack: the whole piece as 16-bit PCM from a seed (no encoding here).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

constexpr int PIECE_SAMPLE_RATE = 44100;
// A multiple of 32 frames, so the player's 32-frame callbacks end exactly on it.
constexpr size_t PIECE_FRAMES = 3967488;
constexpr uint32_t PIECE_SEED = 0x7A3C91E5u;

// Interleaved stereo (left, right), PIECE_FRAMES x 2 values.
std::vector<int16_t> synthesizePiece(uint32_t seed);

// 64-bit FNV-1a over the samples as little-endian bytes.
uint64_t hashPcm(const std::vector<int16_t>& pcm);

}  // namespace music
