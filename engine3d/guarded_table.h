// A static table between two runs of guard words that no code writes, so a
// test can fill them with a pattern and catch any write past either end.
#pragma once
#include <cstdint>

constexpr int32_t TABLE_GUARD_WORDS = 16;

template <typename T, int32_t N>
struct GuardedTable {
    uint32_t guardBefore[TABLE_GUARD_WORDS];
    T entries[N];
    uint32_t guardAfter[TABLE_GUARD_WORDS];
};
