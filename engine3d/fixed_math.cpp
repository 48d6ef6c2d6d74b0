// Integer fixed-point math: every sum and product wraps at 32 bits, every
// right shift is arithmetic, and operands are grouped exactly as the picture
// code expects (a different grouping changes the low bits).
#include "engine3d/fixed_math.h"

namespace {

// The table sinCos reads from; set once by initCosineTable.
const F24* currentCosineTable = nullptr;

// cos(2 pi / 1024) in F24, rounded.
constexpr F24 COS_STEP = 16776900;

int32_t clampToSignedByte(int32_t c) {
    if (c < -128) return -128;
    if (c > 127) return 127;
    return c;
}

}  // namespace

int32_t isqrt(int32_t n) {
    int32_t r = 0;
#pragma GCC unroll 16
    for (int32_t bit = 0x8000; bit != 0; bit >>= 1) {
        int32_t t = r | bit;
        // Signed 32-bit comparison: t * t wraps for t >= 46341, which only
        // happens for n beyond the 2^30 range the callers stay within.
        if (!(t * t > n)) r = t;
    }
    return r;
}

void fillCosineTable(F24* t) {
    t[0] = F24_ONE;
    t[1] = COS_STEP;
    for (int i = 2; i < COSINE_TABLE_SIZE; ++i) {
        // cos((i - 1) step) times 2 cos(step), less cos((i - 2) step); the
        // subtraction wraps at 32 bits. The drift from the true cosine is part
        // of the table.
        t[i] = mulF24(t[i - 1], 2 * COS_STEP) - t[i - 2];
    }
}

void initCosineTable(F24* table) {
    fillCosineTable(table);
    currentCosineTable = table;
}

void sinCos(int32_t angle, F24* cosOut, F24* sinOut) {
    const F24* t = currentCosineTable;
    int32_t i = angle & 255;
    int32_t q = (angle >> 8) & 3;
    int32_t j = 256 - i;
    switch (q) {
        case 0: *cosOut = t[i];  *sinOut = t[j];  break;
        case 1: *cosOut = -t[j]; *sinOut = t[i];  break;
        case 2: *cosOut = -t[i]; *sinOut = -t[j]; break;
        default: *cosOut = t[j]; *sinOut = -t[i]; break;
    }
}

Vec3i vecAdd(Vec3i a, Vec3i b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3i vecScale(Vec3i v, F8 k) { return {mulF8(v.x, k), mulF8(v.y, k), mulF8(v.z, k)}; }

int32_t vecDot(Vec3i a, Vec3i b) { return mulF8(a.x, b.x) + mulF8(a.y, b.y) + mulF8(a.z, b.z); }

int32_t vecLength(Vec3i v) { return isqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void vecNormalize(Vec3i* v) {
    int32_t length = vecLength(*v);
    if (length == 0) {
        *v = {0, 0, 0};
        return;
    }
    // Unit length is 128 after the clamp: an axis vector ends at 127 (or
    // -128), which keeps normals inside a signed byte.
    v->x = clampToSignedByte(safeDiv(v->x << 8, length));
    v->y = clampToSignedByte(safeDiv(v->y << 8, length));
    v->z = clampToSignedByte(safeDiv(v->z << 8, length));
}

Matrix4 matIdentity() {
    Matrix4 m{};
    m.at(0, 0) = m.at(1, 1) = m.at(2, 2) = m.at(3, 3) = F8_ONE;
    return m;
}

Matrix4 matFromAngles(int32_t a, int32_t b, int32_t c) {
    int32_t ca, sa, cb, sb, cc, sc;
    sinCos(a, &ca, &sa);
    sinCos(b, &cb, &sb);
    sinCos(c, &cc, &sc);
    // F24 to F8; sin 0 becomes -1, so the zero-angle matrix carries 1s off
    // the diagonal.
    ca >>= 16; sa >>= 16;
    cb >>= 16; sb >>= 16;
    cc >>= 16; sc >>= 16;

    Matrix4 m{};
    // The sums of two products take one shift after the sum.
    m.at(0, 0) = (cc * ca + mulF8(sc, sa) * sb) >> 8;
    m.at(0, 1) = (-ca * sc + mulF8(sa, sb) * cc) >> 8;
    m.at(0, 2) = mulF8(sa, cb);
    m.at(1, 0) = mulF8(sc, cb);
    m.at(1, 1) = mulF8(cc, cb);
    m.at(1, 2) = -sb;
    m.at(2, 0) = (-cc * sa + mulF8(sb, ca) * sc) >> 8;
    m.at(2, 1) = (mulF8(cc, ca) * sb + sc * sa) >> 8;
    m.at(2, 2) = mulF8(ca, cb);
    m.at(3, 3) = F8_ONE;
    return m;
}

Matrix4 matMultiply(const Matrix4& A, const Matrix4& B) {
    Matrix4 d;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // One shift after the whole sum.
            d.at(i, j) = (A.at(i, 0) * B.at(0, j) + A.at(i, 1) * B.at(1, j) +
                          A.at(i, 2) * B.at(2, j) + A.at(i, 3) * B.at(3, j)) >> 8;
        }
    }
    return d;
}

void quatNormalize(Quat* q) {
    int32_t length = isqrt(q->w * q->w + q->x * q->x + q->y * q->y + q->z * q->z);
    if (length == 0) return;
    q->w = safeDiv(q->w << 8, length);
    q->x = safeDiv(q->x << 8, length);
    q->y = safeDiv(q->y << 8, length);
    q->z = safeDiv(q->z << 8, length);
}

Matrix4 quatToMatrix(const Quat& q) {
    const int32_t w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix4 m{};
    // Products of two F8 components are F16; >> 7 is the factor 2 of the
    // rotation formula and the reduction to F8 in one shift.
    m.at(0, 0) = F8_ONE - ((y * y + z * z) >> 7);
    m.at(0, 1) = (x * y - w * z) >> 7;
    m.at(0, 2) = (x * z + w * y) >> 7;
    m.at(1, 0) = (x * y + w * z) >> 7;
    m.at(1, 1) = F8_ONE - ((x * x + z * z) >> 7);
    m.at(1, 2) = (y * z - w * x) >> 7;
    m.at(2, 0) = (x * z - w * y) >> 7;
    m.at(2, 1) = (y * z + w * x) >> 7;
    m.at(2, 2) = F8_ONE - ((x * x + y * y) >> 7);
    m.at(3, 3) = F8_ONE;
    return m;
}

Matrix4 matFromQuat(Quat* q) {
    quatNormalize(q);
    Matrix4 t = quatToMatrix(*q);
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.at(i, j) = t.at(j, i);
    return m;
}
