// Building blocks of the soundtrack synthesiser: oscillators, noise, filters, envelopes, delay, reverb.
//
// Everything here uses only IEEE additions, multiplications, divisions, floor,
// frexp and ldexp, so the same input gives bit-identical samples on every
// platform (the C library's sin, exp and tan may differ in their last bit
// between systems; the series below do not). The generator is built with
// -ffp-contract=off so that no compiler fuses a multiply and an add on one
// platform but not on another.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/exact_math.h"

namespace music {

constexpr double SAMPLE_RATE = 44100.0;
constexpr double PI = exact::PI;

// 2^x. Range reduction to [0, 1), then the Taylor series of e^(f ln 2); 14 terms
// reach double precision for f ln 2 < 0.7.
inline double exp2d(double x) {
    if (x < -1000.0) x = -1000.0;
    if (x > 1000.0) x = 1000.0;
    double n = std::floor(x);
    double f = (x - n) * 0.69314718055994530942;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 14; ++k) {
        term = term * f / k;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

// log2(x) for x > 0: exponent from frexp, then ln of the mantissa by the
// series of 2 atanh((m - 1) / (m + 1)).
inline double log2d(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    double z = (m - 1.0) / (m + 1.0), z2 = z * z;
    double term = z, sum = 0.0;
    for (int k = 1; k <= 29; k += 2) {
        sum += term / k;
        term *= z2;
    }
    return e + 2.0 * sum * 1.44269504088896340736;
}

inline double expd(double x) { return exp2d(x * 1.44269504088896340736); }

// sin(2 pi p) for p in turns, by the series up to the 13th power (error below 1e-7).
inline double sinTurns(double p) { return exact::sineTurns(p, 13); }

inline double tanRadians(double x) {
    double turns = x / (2.0 * PI);
    return sinTurns(turns) / sinTurns(turns + 0.25);
}

inline double noteHz(double midiNote) { return 440.0 * exp2d((midiNote - 69.0) / 12.0); }

// Per-sample multiplier that makes a level fall by 1/e in `seconds`.
inline double decayCoef(double seconds) { return expd(-1.0 / (seconds * SAMPLE_RATE)); }

// Smooth saturation: odd rational curve, unity slope at 0, reaches 1 at |x| = 3.
inline double softClip(double x) {
    if (x > 3.0) x = 3.0;
    if (x < -3.0) x = -3.0;
    double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// xorshift32 white noise in [-1, 1).
struct Noise {
    uint32_t state = 1;
    explicit Noise(uint32_t seed = 1) : state(seed ? seed : 1) {}
    uint32_t nextBits() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double next() { return static_cast<int32_t>(nextBits()) * (1.0 / 2147483648.0); }
};

// Correction of a naive saw at its step, so the waveform does not alias badly.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0.0;
    double tick(double dt) {
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// Pulse of duty `width` as the difference of two band-limited saws.
struct Pulse {
    double phase = 0.0;
    double tick(double dt, double width) {
        double second = phase + width;
        if (second >= 1.0) second -= 1.0;
        double a = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        double b = 2.0 * second - 1.0 - polyBlep(second, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return 0.5 * (a - b);
    }
};

// Two-pole state-variable filter (trapezoidal integration): stable at every
// cutoff, so cutoffs may move every few samples.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;
    void set(double cutoffHz, double q) {
        if (cutoffHz < 20.0) cutoffHz = 20.0;
        if (cutoffHz > 0.45 * SAMPLE_RATE) cutoffHz = 0.45 * SAMPLE_RATE;
        double g = tanRadians(PI * cutoffHz / SAMPLE_RATE);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void tick(double v0) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        low = v2;
        band = v1;
        high = v0 - k * v1 - v2;
    }
    double lowpass(double v) { tick(v); return low; }
    double highpass(double v) { tick(v); return high; }
    double bandpass(double v) { tick(v); return k * band; }  // unity gain at the centre
};

struct OnePole {
    double a = 1.0, y = 0.0;
    void set(double cutoffHz) { a = 1.0 - expd(-2.0 * PI * cutoffHz / SAMPLE_RATE); }
    double lowpass(double x) { y += a * (x - y); return y; }
    double highpass(double x) { y += a * (x - y); return x - y; }
};

// Linear attack, exponential decay to the sustain level, exponential release.
// A new gate starts the attack from the present level, so retriggers do not click.
struct Envelope {
    double attackStep = 1.0, decayMul = 0.0, sustain = 1.0, releaseMul = 0.0;
    double level = 0.0;
    enum Stage { Idle, Attack, Decay, Release } stage = Idle;
    void setup(double attackS, double decayS, double sustainLevel, double releaseS) {
        attackStep = 1.0 / (attackS * SAMPLE_RATE);
        decayMul = decayCoef(decayS);
        sustain = sustainLevel;
        releaseMul = decayCoef(releaseS);
    }
    void gateOn() { stage = Attack; }
    void gateOff() { if (stage != Idle) stage = Release; }
    bool active() const { return stage != Idle; }
    double tick() {
        switch (stage) {
        case Attack:
            level += attackStep;
            if (level >= 1.0) { level = 1.0; stage = Decay; }
            break;
        case Decay:
            level = sustain + (level - sustain) * decayMul;
            break;
        case Release:
            level *= releaseMul;
            if (level < 1e-4) { level = 0.0; stage = Idle; }
            break;
        case Idle:
            break;
        }
        return level;
    }
};

// Stereo ping-pong echo: the input enters on the left, each repeat changes side
// and loses some treble.
struct PingPongDelay {
    std::vector<double> left, right;
    size_t pos = 0;
    double feedback = 0.45;
    OnePole dampL, dampR, lowCut;
    explicit PingPongDelay(size_t samples) : left(samples, 0.0), right(samples, 0.0) {
        dampL.set(3500.0);
        dampR.set(3500.0);
        lowCut.set(250.0);
    }
    void tick(double in, double& outL, double& outR) {
        outL = left[pos];
        outR = right[pos];
        left[pos] = lowCut.highpass(in) + feedback * dampR.lowpass(outR);
        right[pos] = feedback * dampL.lowpass(outL);
        if (++pos == left.size()) pos = 0;
    }
};

// Room reverb: eight damped feedback combs in parallel, then four all-passes in
// series, per channel; the right channel's lines are slightly longer for width.
struct Reverb {
    struct Comb {
        std::vector<double> buf;
        size_t pos = 0;
        double store = 0.0;
        double tick(double in, double feedback, double damp) {
            double out = buf[pos];
            store = out * (1.0 - damp) + store * damp;
            buf[pos] = in + store * feedback;
            if (++pos == buf.size()) pos = 0;
            return out;
        }
    };
    struct Allpass {
        std::vector<double> buf;
        size_t pos = 0;
        double tick(double in) {
            double delayed = buf[pos];
            buf[pos] = in + delayed * 0.5;
            if (++pos == buf.size()) pos = 0;
            return delayed - in;
        }
    };
    Comb combL[8], combR[8];
    Allpass passL[4], passR[4];
    double feedback = 0.86, damp = 0.3;
    Reverb() {
        static const int combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int passLengths[4] = {556, 441, 341, 225};
        const int spread = 23;
        for (int i = 0; i < 8; ++i) {
            combL[i].buf.assign(combLengths[i], 0.0);
            combR[i].buf.assign(combLengths[i] + spread, 0.0);
        }
        for (int i = 0; i < 4; ++i) {
            passL[i].buf.assign(passLengths[i], 0.0);
            passR[i].buf.assign(passLengths[i] + spread, 0.0);
        }
    }
    void tick(double inL, double inR, double& outL, double& outR) {
        double in = (inL + inR) * 0.015;
        double l = 0.0, r = 0.0;
        for (int i = 0; i < 8; ++i) {
            l += combL[i].tick(in, feedback, damp);
            r += combR[i].tick(in, feedback, damp);
        }
        for (int i = 0; i < 4; ++i) {
            l = passL[i].tick(l);
            r = passR[i].tick(r);
        }
        outL = l;
        outR = r;
    }
};

}  // namespace music
