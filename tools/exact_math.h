// Arithmetic of the asset generators that gives the same bits on every machine.
//
// Only + - * / and sqrt of doubles are used (exactly rounded everywhere), so a
// generator built without fused multiply-adds (tools/CMakeLists.txt) writes
// the same bytes on x86 and ARM. The sine is a series of its own: the C
// library's may differ in its last bit between systems.
#pragma once
#include <cstdint>

namespace exact {

constexpr double PI = 3.14159265358979323846;

inline double floorOf(double v) {
    const double t = static_cast<double>(static_cast<int64_t>(v));
    return t > v ? t - 1.0 : t;
}
inline double fract(double v) { return v - floorOf(v); }

// Halves round up: -2.5 gives -2.
inline int roundHalfUp(double v) { return static_cast<int>(floorOf(v + 0.5)); }
// Halves round away from zero: -2.5 gives -3.
inline int roundHalfAway(double v) { return v < 0.0 ? -static_cast<int>(0.5 - v) : static_cast<int>(v + 0.5); }

// Sine of an angle in turns: reduced to -1/4..1/4 turn, then the Taylor
// series up to the power lastPower (odd).
inline double sineTurns(double turns, int lastPower) {
    double t = fract(turns);  // 0..1
    if (t > 0.5) t -= 1.0;    // -0.5..0.5
    if (t > 0.25) t = 0.5 - t;  // sin(pi - x) = sin x
    else if (t < -0.25) t = -0.5 - t;
    double x = t * 2.0 * PI, x2 = x * x, term = x, sum = 0.0;
    for (int k = 1; k <= lastPower; k += 2) {
        sum += term;
        term *= -x2 / ((k + 1) * (k + 2));
    }
    return sum;
}

}  // namespace exact
