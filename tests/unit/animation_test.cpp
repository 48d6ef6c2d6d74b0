// Background phase and object rotation per frame.
#include <gtest/gtest.h>

#include "scenes/animation.h"
#include "scenes/precalc.h"

namespace {

// The counters, angles and spins are globals, so each test starts from resetShowState and sets
// only the entries it needs. The table is static and is filled once for the suite.
class Animation : public ::testing::Test {
protected:
    static int32_t table[COSINE_TABLE_SIZE];
    static void SetUpTestSuite() { initCosineTable(table); }
    void SetUp() override { resetShowState(); }
};
int32_t Animation::table[COSINE_TABLE_SIZE];

bool sameMatrix(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace

// The remainder of a frame is dropped, not carried over: 24 ms gives 24 / 5 = 4 steps. The phase
// wraps at 256, so 254 + 4 = 258 becomes 2.
TEST_F(Animation, PhaseAdvancesByWholeFiveMillisecondSteps) {
    struct Case { int32_t start, frameMs, phase; };
    const Case cases[] = {{0, 4, 0}, {10, 4, 10}, {0, 20, 4}, {0, 24, 4}, {0, 25, 5}, {254, 20, 2}};
    for (const Case& c : cases) {
        blobPhase = c.start;
        updateAnimationCounters(c.frameMs);
        EXPECT_EQ(blobPhase, c.phase) << c.start << " + " << c.frameMs << " ms";
    }
    blobPhase = 17;
    // Each call adds 4, and 64 * 4 = 256 is one full wrap, back to 17.
    for (int i = 0; i < 64; ++i) updateAnimationCounters(20);  // 1280 ms
    EXPECT_EQ(blobPhase, 17);
}

TEST_F(Animation, MatricesFollowTheAccumulatedAngles) {
    const int32_t spin[3] = {9, 3, 25};
    for (int k = 0; k < 3; ++k) objectSpin[k][1] = spin[k];
    objectAngle[0][4] = 32768;
    objectSpin[0][5] = 100;  // beyond the animated objects: never moves
    updateAnimationCounters(20);
    EXPECT_EQ(objectAngle[0][1], 180);
    EXPECT_EQ(objectAngle[1][1], 60);
    EXPECT_EQ(objectAngle[2][1], 500);
    // An accumulator grows by spin times milliseconds and is divided by 64 for the matrix: 9 * 20
    // = 180 gives 2, 60 gives 0 and 500 gives 7.
    EXPECT_TRUE(sameMatrix(objectMatrices[1], matFromAngles(2, 0, 7)));
    EXPECT_TRUE(sameMatrix(objectMatrices[4], matFromAngles(512, 0, 0)));
    EXPECT_EQ(objectAngle[0][5], 0);
    EXPECT_TRUE(sameMatrix(objectMatrices[5], matIdentity()));

    // Zero spin: the same matrix every frame.
    const Matrix4 held = objectMatrices[4];
    for (int i = 0; i < 10; ++i) updateAnimationCounters(37);
    EXPECT_TRUE(sameMatrix(objectMatrices[4], held));
}

TEST_F(Animation, OverflowingAccumulatorsKeepTheAngleSequence) {
    // Objects 0 and 1 start 2^31 apart; object 0 wraps past INT32_MAX.
    const int32_t spin[3] = {7, -300, 1 << 20};
    // INT32_MAX - 100 less 2^31 is -101. After the division by 64 the two objects are 2^25 apart,
    // which must be whole turns for their matrices to agree.
    objectAngle[0][0] = INT32_MAX - 100;
    objectAngle[0][1] = -101;
    objectAngle[1][0] = INT32_MIN + 5;
    objectAngle[1][1] = 5;
    // The first frame adds 7 * 20 = 140, which already passes INT32_MAX.
    for (int k = 0; k < 3; ++k) objectSpin[k][0] = objectSpin[k][1] = spin[k];
    for (int frame = 0; frame < 200; ++frame) {
        updateAnimationCounters(20);
        ASSERT_TRUE(sameMatrix(objectMatrices[0], objectMatrices[1])) << frame;
    }
    EXPECT_LT(objectAngle[0][0], 0);  // it did wrap
}
