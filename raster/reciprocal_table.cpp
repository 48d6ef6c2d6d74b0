// The reciprocal tables: edge slopes (Gradient16_16) and texture gradients in one multiply.
#include "raster/raster.h"

int32_t reciprocalTable[RECIPROCAL_TABLE_SIZE];
int32_t areaReciprocalTable[AREA_RECIPROCAL_TABLE_SIZE];

void buildReciprocalTable() {
    // Entry 0 stands for a zero-height edge: the "slope" is then the whole
    // x distance, which the fillers never step along.
    reciprocalTable[0] = 65536;
    for (int32_t n = 1; n < RECIPROCAL_TABLE_SIZE; ++n) {
        reciprocalTable[n] = 65536 / n;
    }
    areaReciprocalTable[0] = 0;  // a zero area draws nothing and is never looked up
    for (int32_t n = 1; n < AREA_RECIPROCAL_TABLE_SIZE; ++n) {
        areaReciprocalTable[n] = 2097152 / n;
    }
}
