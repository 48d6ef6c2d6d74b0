// Bit-exact checks of the fixed-point math: division, square root, cosine
// table, vectors, matrices and quaternions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine3d/fixed_math.h"

namespace {

// Compares integer fixed-point results with exact expected values, mostly worked out by hand, so a
// change in rounding, wrapping or shift order shows up. Two scales meet here: table entries count
// 2^24 as one, while matrices, unit vectors and quaternions count 256 as one. Angles run 1024 to
// the full turn. sinCos and matFromAngles take no table argument, so tests that call them use the
// fixture, which runs initCosineTable first; the plain tests need no set-up.
int32_t table[COSINE_TABLE_SIZE];

class FixedMath : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one; the tests share the
    // filled table and only read it.
    static void SetUpTestSuite() { initCosineTable(table); }
};

// Elements are listed row by row, so index 6 is reported as (1,2). A list shorter than 16 still
// compiles and is filled up with zeros.
void expectMatrix(const Matrix4& m, const int32_t (&expected)[16]) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]) << "element (" << i / 4 << "," << i % 4 << ")";
}

}  // namespace

TEST(SafeDiv, TruncatesTowardZeroAndPassesDivisionByZero) {
    struct Case { int32_t a, b, q; };
    // A zero divisor gives the dividend back. INT32_MIN / -1 has the true quotient 2147483648, one
    // more than int32_t holds.
    const Case cases[] = {
        {7, 0, 7}, {-7, 2, -3}, {7, -2, -3}, {-7, -2, 3}, {0, 5, 0},
        {INT32_MIN, 0, INT32_MIN},
        {INT32_MIN, -1, INT32_MIN},  // wraps instead of trapping
        {INT32_MIN, 1, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(safeDiv(c.a, c.b), c.q) << c.a << " / " << c.b;
}

// Where the quotient may be formed another way than the integer divide,
// quotients just beside a whole number must still truncate alike.
TEST(SafeDiv, QuotientsBesideWholeNumbersMatchTheIntegerDivide) {
    struct Case { int32_t a, b, q; };
    // 46341 * 46340 = 2147441940 still fits in 32 bits; one less must drop the quotient to 46339,
    // which a rounded reciprocal could miss.
    const Case cases[] = {
        {INT32_MAX, 1, INT32_MAX},       {INT32_MAX, INT32_MAX, 1},  {INT32_MAX - 1, INT32_MAX, 0},
        {INT32_MIN, INT32_MAX, -1},      {INT32_MIN + 1, INT32_MAX, -1}, {INT32_MIN, INT32_MIN, 1},
        {INT32_MAX, INT32_MIN, 0},       {46341 * 46340, 46341, 46340}, {46341 * 46340 - 1, 46341, 46339},
        {-46341 * 46340 + 1, 46341, -46339}, {INT32_MIN, 2, -1073741824}, {INT32_MIN + 1, -2, 1073741823},
    };
    for (const Case& c : cases) EXPECT_EQ(safeDiv(c.a, c.b), c.q) << c.a << " / " << c.b;
    uint32_t seed = 99;
    // The seed is fixed and wraps modulo 2^32, so each run tries the same numbers.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int32_t wrong = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        // The shift of 0 to 30 mixes large and tiny divisors; at 30 only -2 to 1 remain, hence the
        // check for zero.
        const int32_t b = static_cast<int32_t>(next()) >> (next() % 31);
        if (b == 0) continue;
        // A multiple of b, then a step of at most one either side.
        const int32_t q = static_cast<int32_t>(next()) / b;
        // Unsigned arithmetic lets the step pass the int32_t limits without signed overflow. With
        // b = 7 and q = 3, a is 20, 21 or 22 and the quotients are 2, 3 and 3.
        const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(q) * static_cast<uint32_t>(b) +
                                               static_cast<uint32_t>(static_cast<int32_t>(next() % 3) - 1));
        // The reference a / b itself would overflow here; the table in the first test covers this
        // pair.
        if (a == INT32_MIN && b == -1) continue;
        wrong += safeDiv(a, b) != a / b;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Isqrt, FloorOfTheRootOverTheWholeRange) {
    struct Case { int32_t n, r; };
    const Case cases[] = {{0, 0}, {1, 1}, {15, 3}, {16, 4}, {17, 4}, {65535, 255}, {65536, 256},
                          {(1 << 30) - 1, 32767}};
    for (const Case& c : cases) EXPECT_EQ(isqrt(c.n), c.r) << c.n;
    // With r below 32768, r * r + 2 * r stays at or below 2^30 - 1, the largest case above.
    for (int32_t r = 0; r < 32768; r += 97) {
        EXPECT_EQ(isqrt(r * r), r);
        EXPECT_EQ(isqrt(r * r + 2 * r), r);  // (r+1)^2 - 1
    }
}

TEST_F(FixedMath, CosineTableFollowsTheRecurrenceNotTheTrueCosine) {
    struct Case { int i; int32_t value; };
    // The error of the recurrence grows with the index: entry 256 would be 0 and entry 512 would
    // be -16777216 for a true cosine. Later expectations build on these exact values.
    const Case cases[] = {{0, 16777216}, {1, 16776900}, {2, 16775952}, {64, 15498523}, {128, 11857122},
                          {255, 83115}, {256, -19937}, {512, -16803522}};
    for (const Case& c : cases) EXPECT_EQ(table[c.i], c.value) << "t[" << c.i << "]";
}

TEST_F(FixedMath, SinCosFoldsEveryQuadrantOntoTheFirst) {
    struct Case { int32_t angle; int32_t cos, sin; };
    // Indices stay within 0 to 256: 300 reads 512 - 300 = 212 for the cosine and 300 - 256 = 44
    // for the sine. The boundary 768 belongs to quadrant 3, since quadrant 2 would give
    // -table[256] as its cosine.
    const Case cases[] = {
        {0, table[0], table[256]},       // sin 0 is -19937, not 0
        {1024, table[0], table[256]},    // only the low 10 bits count
        {-256, table[256], -table[0]},   // same as 768
        {768, table[256], -table[0]},
        {40, table[40], table[216]},     // quadrant 0
        {300, -table[212], table[44]},   // quadrant 1
        {600, -table[88], -table[168]},  // quadrant 2
        {1000, table[24], -table[232]},  // quadrant 3
        {-1, table[1], -table[255]},     // 1023
    };
    for (const Case& c : cases) {
        int32_t cs = 0, sn = 0;
        sinCos(c.angle, &cs, &sn);
        EXPECT_EQ(cs, c.cos) << "cos of " << c.angle;
        EXPECT_EQ(sn, c.sin) << "sin of " << c.angle;
    }
}

TEST(Vectors, PerComponentShiftsAndWrap) {
    Vec3i s = vecAdd({1, -2, INT32_MAX}, {3, 4, 1});
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, 2);
    EXPECT_EQ(s.z, INT32_MIN);

    // The factor has 8 fractional bits, so 128 is one half: 3 * 128 = 384, and 384 >> 8 = 1.
    Vec3i k = vecScale({-1, 512, 3}, 128);
    EXPECT_EQ(k.x, -1);  // arithmetic shift rounds toward minus infinity
    EXPECT_EQ(k.y, 256);
    EXPECT_EQ(k.z, 1);

    // Each product is shifted on its own: three halves make 0, not 1.
    EXPECT_EQ(vecDot({1, 1, 1}, {128, 128, 128}), 0);
    EXPECT_EQ(vecDot({-1, 0, 0}, {1, 0, 0}), -1);
    EXPECT_EQ(vecDot({256, 512, -256}, {256, 256, 256}), 512);
    // 65536 * 65536 wraps to 0 in 32 bits.
    EXPECT_EQ(vecDot({65536, 0, 0}, {65536, 0, 0}), 0);

    EXPECT_EQ(vecLength({3, 4, 0}), 5);
    EXPECT_EQ(vecLength({-2, 3, 6}), 7);
}

TEST(VecNormalize, ScalesToLength256ThenClampsEachAxis) {
    struct Case { Vec3i in, out; };
    // Each axis becomes component * 256 / length, limited to -128..127. A zero vector stays zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1000, 0, 0}, {127, 0, 0}},
        {{-1000, 0, 0}, {-128, 0, 0}},
        {{0, 0, -7}, {0, 0, -128}},
        {{2, 2, 1}, {127, 127, 85}},       // 512/3 clamps, 256/3 truncates
        {{-2, -2, -1}, {-128, -128, -85}},  // truncation toward zero
        {{1, 3, 0}, {85, 127, 0}},          // length isqrt(10) = 3
    };
    for (const Case& c : cases) {
        // vecNormalize works in place, so a copy keeps the input for the failure message.
        Vec3i v = c.in;
        vecNormalize(&v);
        EXPECT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_EQ(v.z, c.out.z) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST_F(FixedMath, ZeroAnglesGiveOffDiagonalOnesFromSinZero) {
    // The table's sine of 0 is -19937, and -19937 >> 16 is -1, while the cosine gives 256. Element
    // (0,2), sin a * cos b, is therefore (-1 * 256) >> 8 = -1.
    expectMatrix(matFromAngles(0, 0, 0), {256, 1, -1, 0,
                                          -1, 256, 1, 0,
                                          1, -1, 256, 0,
                                          0, 0, 0, 256});
    expectMatrix(matIdentity(), {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256});
}

TEST_F(FixedMath, AnglesTurnAboutZThenXThenY) {
    // Against Ry(a) Rx(b) Rz(c) in floating point: the sign conventions and
    // the order of the three turns; the truncations stay within a few units.
    const int32_t angles[][3] = {{0, 0, 256}, {256, 0, 0}, {0, 256, 0}, {100, 200, 300}, {-77, 513, 901}};
    for (const auto& ang : angles) {
        const double a = ang[0] * 2 * M_PI / 1024, b = ang[1] * 2 * M_PI / 1024, c = ang[2] * 2 * M_PI / 1024;
        const double ry[3][3] = {{cos(a), 0, sin(a)}, {0, 1, 0}, {-sin(a), 0, cos(a)}};
        const double rx[3][3] = {{1, 0, 0}, {0, cos(b), -sin(b)}, {0, sin(b), cos(b)}};
        const double rz[3][3] = {{cos(c), -sin(c), 0}, {sin(c), cos(c), 0}, {0, 0, 1}};
        double ryx[3][3] = {}, full[3][3] = {};
        // Ry * Rx is formed first, then multiplied by Rz. With column vectors the rightmost factor
        // acts first, which gives the order z, x, y.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) ryx[i][j] += ry[i][k] * rx[k][j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) full[i][j] += ryx[i][k] * rz[k][j];
        // A wrong sign cannot hide in the tolerance of 4: for a quarter turn about z, element
        // (0,1) is near -256 and would be off by about 512.
        const Matrix4 m = matFromAngles(ang[0], ang[1], ang[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m.at(i, j), 256 * full[i][j], 4.0)
                    << "(" << i << "," << j << ") of " << ang[0] << "," << ang[1] << "," << ang[2];
    }
}

TEST_F(FixedMath, AngleElementsKeepTheirGrouping) {
    // a = 128, b = 128, c = 128: all cosines and sines are t[128] >> 16 = 180.
    // (0,0) = (180*180 + ((180*180) >> 8) * 180) >> 8 = (32400 + 126*180) >> 8.
    const Matrix4 m = matFromAngles(128, 128, 128);
    // 55080 >> 8 = 215; shifting the two terms separately would give 126 + 88 = 214.
    EXPECT_EQ(m.at(0, 0), (32400 + 126 * 180) >> 8);
    // The sum is -9720, and the arithmetic shift rounds it down to -38, not -37.
    EXPECT_EQ(m.at(0, 1), (-32400 + 126 * 180) >> 8);
    EXPECT_EQ(m.at(0, 2), 126);
    EXPECT_EQ(m.at(1, 2), -180);
    EXPECT_EQ(m.at(2, 0), (-32400 + 126 * 180) >> 8);
    EXPECT_EQ(m.at(2, 1), (126 * 180 + 32400) >> 8);
    EXPECT_EQ(m.at(3, 3), 256);
}

TEST_F(FixedMath, MatrixProductShiftsOnceAfterTheSum) {
    Matrix4 halves{}, ones{};
    for (int i = 0; i < 16; ++i) {
        halves.m[i] = 128;
        ones.m[i] = 1;
    }
    // Shifting each product before adding would turn every 128 into 0 and the whole result into
    // zeros.
    const Matrix4 d = matMultiply(halves, ones);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d.m[i], 2);  // 4 * 128 >> 8, fourth column included

    const Matrix4 r = matFromAngles(100, 200, 300);
    // Multiplying by 256 and shifting by 8 restores each element exactly, negative ones too, so
    // the identity must be neutral on both sides.
    const Matrix4 left = matMultiply(matIdentity(), r), right = matMultiply(r, matIdentity());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(left.m[i], r.m[i]);
        EXPECT_EQ(right.m[i], r.m[i]);
    }
}

TEST(MatApply, UsesTheThreeByThreeBlockAndOneShiftPerRow) {
    Matrix4 m = matIdentity();
    m.at(0, 3) = 1000;  // no translation column
    Vec3i v = matApply({-1, 5, 7}, m);
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.y, 5);
    EXPECT_EQ(v.z, 7);

    Matrix4 h{};
    // Unlike vecDot, which shifts each product and would give 0 here, matApply adds the row's
    // products first.
    h.at(0, 0) = h.at(0, 1) = h.at(0, 2) = 128;
    h.at(2, 1) = -1;
    v = matApply({1, 1, 0}, h);
    EXPECT_EQ(v.x, 1);   // (128 + 128) >> 8
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, -1);  // -1 >> 8
}

TEST(Quaternions, NormaliseWithoutClampAndTruncateTowardZero) {
    struct Case { Quat in, out; };
    // Members are ordered w, x, y, z. 3 * 256 / 5 = 153.6 becomes 153, and a lone component
    // reaches 256 where vecNormalize would stop at 127.
    const Case cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 256}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{3, 0, 4, 0}, {153, 0, 204, 0}},
        {{-3, 0, -4, 0}, {-153, 0, -204, 0}},
        {{181, 0, 0, 181}, {181, 0, 0, 181}},  // length isqrt(65522) = 255
    };
    for (const Case& c : cases) {
        Quat q = c.in;
        quatNormalize(&q);
        EXPECT_EQ(q.w, c.out.w);
        EXPECT_EQ(q.x, c.out.x);
        EXPECT_EQ(q.y, c.out.y);
        EXPECT_EQ(q.z, c.out.z);
    }
}

TEST(Quaternions, MatrixFromQuatIsTheTransposedRotation) {
    Quat unit{256, 0, 0, 0};
    expectMatrix(matFromQuat(&unit), {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256});

    // A quarter turn about z: 181^2 >> 7 = 255 and -32761 >> 7 = -256.
    Quat q{181, 0, 0, 181};
    expectMatrix(quatToMatrix(q), {1, -256, 0, 0, 255, 1, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256});
    // Normalising leaves {181, 0, 0, 181} unchanged, so both matrices come from the same
    // quaternion and differ only by the transposition.
    expectMatrix(matFromQuat(&q), {1, 255, 0, 0, -256, 1, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256});

    // The caller's quaternion is normalised in place.
    Quat scaled{0, 2, 0, 0};
    // Length 2 scales x to 2 * 256 / 2 = 256, a half turn about x that negates y and z.
    const Matrix4 flip = matFromQuat(&scaled);
    EXPECT_EQ(scaled.x, 256);
    expectMatrix(flip, {256, 0, 0, 0, 0, -256, 0, 0, 0, 0, -256, 0, 0, 0, 0, 256});
}
