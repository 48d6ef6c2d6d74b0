// The reciprocal table (Gradient16_16) that turns edge slopes into one multiply.
#include "raster/raster.h"

int32_t reciprocalTable[RECIPROCAL_TABLE_SIZE];

void buildReciprocalTable() {
    // Entry 0 stands for a zero-height edge: the "slope" is then the whole
    // x distance, which the fillers never step along.
    reciprocalTable[0] = 65536;
    for (int32_t n = 1; n < RECIPROCAL_TABLE_SIZE; ++n) {
        reciprocalTable[n] = 65536 / n;
    }
}
