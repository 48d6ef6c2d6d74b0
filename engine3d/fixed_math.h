// Integer fixed-point math of the 3D engine: scalars, vectors, matrices,
// quaternions and the cosine table, in the F8 and F24 formats of
// base/fixed_point.h; angles in 1024ths of a turn (low 10 bits count).
#pragma once
#include <cstdint>

#include "base/fixed_point.h"

struct Vec3i {
    int32_t x, y, z;
};

// Row-major 4 x 4 matrix in F8: element (r, c) is m[4 * r + c]. Points are
// turned by the upper-left 3 x 3 block only.
struct Matrix4 {
    F8 m[16];
    F8& at(int r, int c) { return m[4 * r + c]; }
    F8 at(int r, int c) const { return m[4 * r + c]; }
};

// Quaternion in F8; a unit quaternion has length 256.
struct Quat {
    F8 w, x, y, z;
};

constexpr int COSINE_TABLE_SIZE = 1024;

// floor(sqrt(n)) for 0 <= n < 2^30, by 16 trial bits.
int32_t isqrt(int32_t n);

// The F24 cosine recurrence (not a floating-point cosine).
void fillCosineTable(F24* table);
// fillCosineTable, then makes the table the current one.
void initCosineTable(F24* table);
// Cosine and sine of angle (F24) from the current table.
void sinCos(int32_t angle, F24* cosOut, F24* sinOut);

Vec3i vecAdd(Vec3i a, Vec3i b);
Vec3i vecScale(Vec3i v, F8 k);       // (k*x >> 8, k*y >> 8, k*z >> 8)
int32_t vecDot(Vec3i a, Vec3i b);    // sum of the products, each >> 8
int32_t vecLength(Vec3i v);
void vecNormalize(Vec3i* v);         // to length 128, clamped to -128..127

Matrix4 matIdentity();
Matrix4 matFromAngles(int32_t a, int32_t b, int32_t c);  // Ry(a) Rx(b) Rz(c)
Matrix4 matMultiply(const Matrix4& A, const Matrix4& B);
// 3 x 3 block of m times v, one shift per row after the sum. Inline: the
// renderers call it for every vertex and ray.
inline Vec3i matApply(Vec3i v, const Matrix4& m) {
    return {(m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z) >> 8,
            (m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z) >> 8,
            (m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z) >> 8};
}

void quatNormalize(Quat* q);
Matrix4 quatToMatrix(const Quat& q);
// Normalises q in place, then returns the transposed rotation matrix.
Matrix4 matFromQuat(Quat* q);
