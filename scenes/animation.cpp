// Advances the tunnel phase and the angle accumulators of the animated
// objects in proportion to the frame time, and rebuilds their matrices.
#include "scenes/animation.h"

AngleAccumulator objectAngle[3][OBJECT_COUNT];
int32_t objectSpin[3][OBJECT_COUNT];
Matrix4 objectMatrices[OBJECT_COUNT];
int32_t blobPhase = 0;

void resetAnimation() {
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t i = 0; i < OBJECT_COUNT; ++i) objectAngle[k][i] = objectSpin[k][i] = 0;
    }
    for (Matrix4& m : objectMatrices) m = matIdentity();
    blobPhase = 0;
}

void updateAnimationCounters(int32_t frameMs) {
    // Whole 5 ms steps only: the remainder of each frame is dropped.
    blobPhase = (blobPhase + frameMs / 5) & 0xFF;
    spinObjects(frameMs);
}

void spinObjects(int32_t frameMs) {
    for (int32_t i = 0; i < ANIMATED_OBJECTS; ++i) {
        // Wrapping sums: only the low 16 bits survive the >> 6 and the
        // 10-bit angle, so overflow does not disturb the turn.
        for (int32_t k = 0; k < 3; ++k) objectAngle[k][i] += objectSpin[k][i] * frameMs;
        objectMatrices[i] = matFromAngles(objectAngle[0][i] >> ANGLE_ACCUMULATOR_SHIFT,
                                          objectAngle[1][i] >> ANGLE_ACCUMULATOR_SHIFT,
                                          objectAngle[2][i] >> ANGLE_ACCUMULATOR_SHIFT);
    }
}
