// The soundtrack: instruments, arrangement and mix, rendered sample by sample into 16-bit PCM.
//
// The piece is in A minor at about 128 beats per minute, on a grid of sixteenth
// notes ("steps", 16 to a bar). Its sections begin where the picture changes
// scene, so the tempo is pinned at each section start (see secondsAtBar).
//   bars  0- 7  intro: pads and arpeggio open up, kick and riser build, snare roll
//   bars  8-15  groove: four-to-the-floor, off-beat bass, pumping pads, arpeggio
//   bars 16-23  hook: the lead melody, rolling bass, sixteenth hats
//   bars 24-31  breakdown: new progression, slow melody, long build back in
//   bars 32-41  climax: hook doubled an octave up, everything on, turnaround
//   bars 42-47  ending: drums fall away, hook quoted, final chord rings out
#include "tools/music_synth.h"

#include "tools/music_dsp.h"

#include <algorithm>

namespace music {
namespace {

// ---------------------------------------------------------------------------
// Time: bar numbers to seconds. The section starts are fixed points (music time
// of the scene changes); between two of them the tempo is constant, so it
// drifts by less than 1% around 128 BPM from section to section.
constexpr double BAR_SECONDS = 240.0 / 128.0;
constexpr int ANCHOR_COUNT = 5;
const double anchorBars[ANCHOR_COUNT] = {8, 16, 24, 32, 42};
const double anchorSeconds[ANCHOR_COUNT] = {14.65, 29.55, 44.65, 59.6, 78.35};
constexpr int FINAL_BAR = 46;  // the closing chord
constexpr int STEPS_PER_BAR = 16;

// Master levels: mean power of the loudest section before limiting (-8.5
// dBFS RMS), and the peak ceiling (-2 dBFS: the encoder's ringing adds up
// to about a decibel to the peaks of dense passages).
constexpr double MASTER_POWER = 0.1413;
constexpr double MASTER_CEILING = 0.7943;

// Short silences just before the big entries, in steps: everything but the
// riser and the reverb and echo tails stops, so the new section lands hard.
struct EntryGap {
    int bar, steps;
};
const EntryGap entryGaps[] = {{8, 2}, {16, 1}, {24, 1}, {32, 2}, {42, 1}, {46, 2}};

double secondsAtBar(double bar) {
    if (bar <= anchorBars[0]) return anchorSeconds[0] - (anchorBars[0] - bar) * BAR_SECONDS;
    for (int i = 0; i + 1 < ANCHOR_COUNT; ++i) {
        if (bar <= anchorBars[i + 1]) {
            double u = (bar - anchorBars[i]) / (anchorBars[i + 1] - anchorBars[i]);
            return anchorSeconds[i] + u * (anchorSeconds[i + 1] - anchorSeconds[i]);
        }
    }
    return anchorSeconds[ANCHOR_COUNT - 1] + (bar - anchorBars[ANCHOR_COUNT - 1]) * BAR_SECONDS;
}

int64_t sampleAtStep(int step) {
    return static_cast<int64_t>(std::floor(secondsAtBar(step / double(STEPS_PER_BAR)) * SAMPLE_RATE + 0.5));
}

int stepSamples(int step, double steps) {
    double from = secondsAtBar(step / double(STEPS_PER_BAR));
    double to = secondsAtBar((step + steps) / STEPS_PER_BAR);
    return static_cast<int>((to - from) * SAMPLE_RATE);
}

enum Section { Intro, Groove, Hook, Breakdown, Climax, Ending };

Section sectionOf(int bar) {
    if (bar < 8) return Intro;
    if (bar < 16) return Groove;
    if (bar < 24) return Hook;
    if (bar < 32) return Breakdown;
    if (bar < 42) return Climax;
    return Ending;
}

// Exponential glide from a to b as u goes from 0 to 1 (used for filter sweeps).
double sweep(double a, double b, double u) {
    u = std::min(1.0, std::max(0.0, u));
    return a * exp2d(u * log2d(b / a));
}

// ---------------------------------------------------------------------------
// Harmony. Pad voicings sit around middle C; the bass plays the root in octave 2.
struct Chord {
    int bass;
    int notes[4];
};
const Chord A_MINOR = {45, {57, 60, 64, 69}};
const Chord F_MAJOR = {41, {57, 60, 65, 69}};
const Chord C_MAJOR = {48, {55, 60, 64, 67}};
const Chord G_MAJOR = {43, {55, 59, 62, 67}};
const Chord D_MINOR = {38, {57, 62, 65, 69}};
const Chord E_MAJOR = {40, {56, 59, 64, 68}};

const Chord& chordAt(int bar) {
    static const Chord* loop[4] = {&A_MINOR, &F_MAJOR, &C_MAJOR, &G_MAJOR};
    static const Chord* breakdown[8] = {&D_MINOR, &A_MINOR, &F_MAJOR, &G_MAJOR,
                                        &D_MINOR, &A_MINOR, &F_MAJOR, &E_MAJOR};
    static const Chord* ending[4] = {&A_MINOR, &F_MAJOR, &G_MAJOR, &E_MAJOR};
    if (bar >= 24 && bar < 32) return *breakdown[bar - 24];
    if (bar == 40) return F_MAJOR;
    if (bar == 41) return G_MAJOR;
    if (bar >= 42 && bar < 46) return *ending[bar - 42];
    if (bar >= 46) return A_MINOR;
    return *loop[bar % 4];
}

// Arpeggio figures: indices into the chord's four notes, 4 and 5 being the
// first two an octave up. Up and down; a pedal under moving notes; a climb.
const int arpPatterns[3][16] = {
    {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 3, 4, 5, 4, 3, 2},
    {4, 0, 2, 0, 3, 0, 2, 0, 4, 0, 2, 0, 5, 0, 3, 0},
    {0, 1, 2, 3, 4, 5, 4, 3, 0, 1, 2, 3, 4, 5, 4, 3},
};

int arpFigure(int bar) {
    switch (sectionOf(bar)) {
    case Groove: return bar < 12 ? 0 : 2;
    case Hook: return 1;
    case Climax: return bar < 36 ? 2 : 1;
    default: return 0;
    }
}

// Bass run into the next phrase: root, third, fifth, sixth (the third taken
// from the chord voicing, so it is major or minor as the chord is).
void bassRun(const Chord& c, int out[4]) {
    int third = (c.notes[0] - c.bass) % 12 == 3 || (c.notes[1] - c.bass) % 12 == 3 ? 3 : 4;
    out[0] = c.bass;
    out[1] = c.bass + third;
    out[2] = c.bass + 7;
    out[3] = c.bass + 9;
}

int arpNote(const Chord& c, int index) {
    return index < 4 ? c.notes[index] : c.notes[index - 4] + 12;
}

// Melodies as (bar offset, step, length in steps, MIDI note).
struct MelodyNote {
    int bar, step, length, note;
};

// The hook: eight bars over A minor, F, C, G, in a 3+3+2 rhythm.
const MelodyNote hookMelody[] = {
    {0, 0, 3, 76}, {0, 3, 3, 76}, {0, 6, 2, 74}, {0, 8, 4, 72}, {0, 12, 2, 69}, {0, 14, 2, 72},
    {1, 0, 3, 77}, {1, 3, 3, 76}, {1, 6, 2, 72}, {1, 8, 6, 69}, {1, 14, 2, 72},
    {2, 0, 3, 79}, {2, 3, 3, 76}, {2, 6, 2, 72}, {2, 8, 4, 76}, {2, 12, 2, 79}, {2, 14, 2, 76},
    {3, 0, 6, 74}, {3, 6, 2, 71}, {3, 8, 2, 74}, {3, 10, 2, 76}, {3, 12, 4, 79},
    {4, 0, 3, 76}, {4, 3, 3, 76}, {4, 6, 2, 74}, {4, 8, 4, 72}, {4, 12, 2, 69}, {4, 14, 2, 72},
    {5, 0, 3, 77}, {5, 3, 3, 76}, {5, 6, 2, 72}, {5, 8, 6, 69}, {5, 14, 2, 72},
    {6, 0, 3, 79}, {6, 3, 3, 81}, {6, 6, 2, 79}, {6, 8, 4, 76}, {6, 12, 4, 72},
    {7, 0, 3, 74}, {7, 3, 3, 76}, {7, 6, 2, 74}, {7, 8, 4, 71}, {7, 12, 2, 74}, {7, 14, 2, 76},
};

// The breakdown's slow line over D minor, A minor, F, G / E.
const MelodyNote breakdownMelody[] = {
    {0, 0, 8, 77}, {0, 8, 4, 76}, {0, 12, 4, 74},
    {1, 0, 8, 72}, {1, 8, 8, 76},
    {2, 0, 8, 81}, {2, 8, 4, 79}, {2, 12, 4, 77},
    {3, 0, 16, 74},
    {4, 0, 8, 77}, {4, 8, 4, 76}, {4, 12, 4, 74},
    {5, 0, 8, 72}, {5, 8, 8, 76},
    {6, 0, 8, 81}, {6, 8, 8, 84},
    {7, 0, 16, 83},
};

// Turnaround of the climax, then the ending's quote of the hook and the last note.
const MelodyNote closingMelody[] = {
    {0, 0, 8, 81}, {0, 8, 8, 84},
    {1, 0, 16, 83},
    {2, 0, 16, 81},
    {3, 0, 3, 77}, {3, 3, 3, 76}, {3, 6, 2, 72}, {3, 8, 8, 69},
    {4, 0, 3, 79}, {4, 3, 3, 74}, {4, 6, 2, 71}, {4, 8, 8, 74},
    {5, 0, 3, 76}, {5, 3, 3, 71}, {5, 6, 2, 68}, {5, 8, 8, 71},
    {6, 0, 20, 69},
};

// ---------------------------------------------------------------------------
// Drums.
struct KickVoice {
    bool on = false;
    double phase = 0.0, pitchEnv = 0.0, ampEnv = 0.0, clickEnv = 0.0, velocity = 0.0;
};

// Sine with a falling pitch and a short noise click; two voices alternate so a
// new hit never cuts the tail of the previous one.
struct Kick {
    KickVoice voices[2];
    int next = 0;
    double pitchMul = decayCoef(0.030), ampMul = decayCoef(0.17), clickMul = decayCoef(0.0015);
    Noise noise;
    explicit Kick(uint32_t seed) : noise(seed) {}
    void trigger(double velocity) {
        KickVoice& v = voices[next];
        next ^= 1;
        v = KickVoice{true, 0.0, 1.0, 1.0, 1.0, velocity};
    }
    double tick() {
        double out = 0.0;
        for (KickVoice& v : voices) {
            if (!v.on) continue;
            double hz = 46.0 + 180.0 * v.pitchEnv;
            v.phase += hz / SAMPLE_RATE;
            double body = sinTurns(v.phase) * v.ampEnv;
            double click = noise.next() * v.clickEnv * 0.3;
            out += softClip(1.4 * (body + click)) * v.velocity;
            v.pitchEnv *= pitchMul;
            v.ampEnv *= ampMul;
            v.clickEnv *= clickMul;
            if (v.ampEnv < 1e-4) v.on = false;
        }
        return out;
    }
};

// Band-passed noise in three quick bursts and a tail.
struct Clap {
    bool on = false;
    int t = 0;
    double burstEnv = 0.0, tailEnv = 0.0, velocity = 0.0;
    int burst = static_cast<int>(0.0095 * SAMPLE_RATE);
    double burstMul = decayCoef(0.0035), tailMul = decayCoef(0.10);
    Svf band;
    Noise noise;
    explicit Clap(uint32_t seed) : noise(seed) { band.set(1250.0, 1.3); }
    void trigger(double v) { on = true; t = 0; velocity = v; tailEnv = 0.0; }
    double tick() {
        if (!on) return 0.0;
        if (t == 0 || t == burst || t == 2 * burst) burstEnv = 1.0;
        if (t == 2 * burst) tailEnv = 1.0;
        double env = (t < 3 * burst ? burstEnv : 0.0) + 0.8 * tailEnv;
        burstEnv *= burstMul;
        tailEnv *= tailMul;
        ++t;
        if (t > 3 * burst && tailEnv < 1e-4) on = false;
        band.tick(noise.next());
        return (band.k * band.band + 0.35 * band.high) * env * velocity * 1.5;
    }
};

// Tuned body plus high-passed noise, for rolls and fills.
struct Snare {
    bool on = false;
    double phase = 0.0, toneEnv = 0.0, noiseEnv = 0.0, pitchEnv = 0.0, velocity = 0.0;
    double toneMul = decayCoef(0.045), noiseMul = decayCoef(0.09), pitchMul = decayCoef(0.02);
    Svf high;
    Noise noise;
    explicit Snare(uint32_t seed) : noise(seed) { high.set(1700.0, 0.7); }
    void trigger(double v) { on = true; toneEnv = 1.0; noiseEnv = 1.0; pitchEnv = 1.0; velocity = v; }
    double tick() {
        if (!on) return 0.0;
        phase += (185.0 + 70.0 * pitchEnv) / SAMPLE_RATE;
        double out = 0.55 * sinTurns(phase) * toneEnv + 0.8 * high.highpass(noise.next()) * noiseEnv;
        toneEnv *= toneMul;
        noiseEnv *= noiseMul;
        pitchEnv *= pitchMul;
        if (noiseEnv < 1e-4) on = false;
        return out * velocity;
    }
};

// Six detuned square waves and noise, high-passed: metallic hats and cymbals.
struct Metal {
    double phases[6] = {0, 0.13, 0.37, 0.51, 0.72, 0.9};
    double step[6];
    explicit Metal(double scale) {
        static const double hz[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        for (int i = 0; i < 6; ++i) step[i] = hz[i] * scale / SAMPLE_RATE;
    }
    double tick() {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i) {
            phases[i] += step[i];
            if (phases[i] >= 1.0) phases[i] -= 1.0;
            sum += phases[i] < 0.5 ? 1.0 : -1.0;
        }
        return sum / 6.0;
    }
};

// Closed and open hat on one voice: a closed hit chokes an open one.
struct HiHat {
    bool on = false;
    double env = 0.0, mul = 0.0, velocity = 0.0, pan = 0.5;
    // A hit may start a few samples after its step (swing of the off sixteenths).
    int pendingDelay = 0;
    bool pendingOpen = false;
    double pendingVelocity = 0.0, pendingPan = 0.5;
    double closedMul = decayCoef(0.028), openMul = decayCoef(0.17);
    Metal metal{1.65};
    Svf high1, high2;
    Noise noise;
    explicit HiHat(uint32_t seed) : noise(seed) {
        high1.set(7200.0, 0.7);
        high2.set(7200.0, 0.7);
    }
    void triggerLater(int delaySamples, bool open, double v, double panTo) {
        if (delaySamples <= 0) { trigger(open, v, panTo); return; }
        pendingDelay = delaySamples;
        pendingOpen = open;
        pendingVelocity = v;
        pendingPan = panTo;
    }
    void trigger(bool open, double v, double panTo) {
        on = true;
        env = 1.0;
        mul = open ? openMul : closedMul;
        velocity = v;
        pan = panTo;
    }
    void tick(double& l, double& r) {
        if (pendingDelay > 0 && --pendingDelay == 0) trigger(pendingOpen, pendingVelocity, pendingPan);
        if (!on) { l = r = 0.0; return; }
        double x = high2.highpass(high1.highpass(0.6 * metal.tick() + 0.7 * noise.next()));
        double out = x * env * velocity;
        env *= mul;
        if (env < 1e-4) on = false;
        l = out * (1.0 - pan);
        r = out * pan;
    }
};

// Long cymbal wash, separate noise per side for width.
struct Crash {
    bool on = false;
    double env = 0.0, velocity = 0.0;
    double mul = decayCoef(0.9);
    Metal metal{2.3};
    Svf highL, highR;
    Noise noiseL, noiseR;
    Crash(uint32_t seedL, uint32_t seedR) : noiseL(seedL), noiseR(seedR) {
        highL.set(4200.0, 0.6);
        highR.set(4400.0, 0.6);
    }
    void trigger(double v) { on = true; env = 1.0; velocity = v; }
    void tick(double& l, double& r) {
        if (!on) { l = r = 0.0; return; }
        double m = 0.35 * metal.tick();
        l = highL.highpass(m + noiseL.next()) * env * velocity;
        r = highR.highpass(m + noiseR.next()) * env * velocity;
        env *= mul;
        if (env < 1e-4) on = false;
    }
};

// Noise through a band-pass whose centre climbs five octaves while it swells.
struct Riser {
    bool on = false;
    int t = 0, length = 1;
    double velocity = 0.0, tonePhase = 0.0;
    Svf bandL, bandR;
    Noise noiseL, noiseR;
    Riser(uint32_t seedL, uint32_t seedR) : noiseL(seedL), noiseR(seedR) {}
    void trigger(int samples, double v) { on = true; t = 0; length = std::max(1, samples); velocity = v; }
    void tick(double& l, double& r) {
        if (!on) { l = r = 0.0; return; }
        double u = double(t) / length;
        if ((t & 15) == 0) {
            double centre = 280.0 * exp2d(5.0 * u);
            bandL.set(centre, 1.6);
            bandR.set(centre * 1.06, 1.6);
        }
        // Swell, with a 4 ms fade at the very end so the cut does not click.
        double tail = (length - t) / (0.004 * SAMPLE_RATE);
        double gain = u * u * velocity * (tail < 1.0 ? tail : 1.0);
        tonePhase += (180.0 * exp2d(3.0 * u)) / SAMPLE_RATE;
        double tone = 0.12 * sinTurns(tonePhase);
        l = (bandL.bandpass(noiseL.next()) + tone) * gain;
        r = (bandR.bandpass(noiseR.next()) + tone) * gain;
        if (++t >= length) on = false;
    }
};

// Sub-bass drop under the big section changes.
struct Boom {
    bool on = false;
    double phase = 0.0, env = 0.0, pitchEnv = 0.0, velocity = 0.0;
    double mul = decayCoef(0.55), pitchMul = decayCoef(0.4);
    void trigger(double v) { on = true; phase = 0.0; env = 1.0; pitchEnv = 1.0; velocity = v; }
    double tick() {
        if (!on) return 0.0;
        phase += (36.0 + 26.0 * pitchEnv) / SAMPLE_RATE;
        double out = sinTurns(phase) * env * velocity;
        env *= mul;
        pitchEnv *= pitchMul;
        if (env < 1e-4) on = false;
        return out;
    }
};

// ---------------------------------------------------------------------------
// Tonal instruments. Their filters are retuned every FILTER_BLOCK samples.
constexpr int FILTER_BLOCK = 16;

// Saw plus a sine an octave below, through a four-pole low-pass with its own envelope.
struct Bass {
    Saw saw;
    double subPhase = 0.0, hz = 110.0, velocity = 0.0, cutoff = 500.0, filterEnv = 0.0;
    double filterMul = decayCoef(0.09);
    int gateLeft = 0, counter = 0;
    Envelope amp;
    Svf pole1, pole2;
    Bass() { amp.setup(0.003, 0.18, 0.55, 0.03); }
    void noteOn(int note, int gateSamples, double v) {
        hz = noteHz(note);
        velocity = v;
        gateLeft = gateSamples;
        filterEnv = 1.0;
        amp.gateOn();
    }
    double tick() {
        if (!amp.active()) return 0.0;
        if (gateLeft > 0 && --gateLeft == 0) amp.gateOff();
        if (counter++ % FILTER_BLOCK == 0) {
            double c = cutoff * (1.0 + 5.0 * filterEnv * velocity);
            pole1.set(c, 0.75);
            pole2.set(c, 0.9);
        }
        double dt = hz / SAMPLE_RATE;
        double x = 0.6 * saw.tick(dt) + 0.55 * sinTurns(subPhase);
        subPhase += 0.5 * dt;
        if (subPhase >= 1.0) subPhase -= 1.0;
        filterEnv *= filterMul;
        return pole2.lowpass(pole1.lowpass(x)) * amp.tick() * velocity;
    }
};

// One pad note: three detuned saws per side.
struct PadVoice {
    double hz = 0.0;
    Saw left[3], right[3];
    Envelope env;
};

struct Pads {
    static constexpr int VOICES = 12;
    PadVoice voices[VOICES];
    double cutoff = 2000.0;
    double handoverRelease = 0.35, decayS = 1.5, sustainLevel = 0.8;
    int counter = 0;
    Svf filterL, filterR;
    explicit Pads(Noise& rng) {
        for (PadVoice& v : voices) {
            for (int i = 0; i < 3; ++i) {
                v.left[i].phase = 0.5 * (rng.next() + 1.0);
                v.right[i].phase = 0.5 * (rng.next() + 1.0);
            }
        }
    }
    void releaseAll(double releaseS) {
        for (PadVoice& v : voices) {
            if (v.env.active()) {
                v.env.releaseMul = decayCoef(releaseS);
                v.env.gateOff();
            }
        }
    }
    void playChord(const Chord& c, double attackS, double releaseS) {
        releaseAll(handoverRelease);
        for (int n = 0; n < 4; ++n) {
            PadVoice* pick = nullptr;
            for (PadVoice& v : voices) {
                if (!v.env.active()) { pick = &v; break; }
            }
            if (!pick) {  // all busy: take the quietest releasing one
                for (PadVoice& v : voices) {
                    if (v.env.stage == Envelope::Release && (!pick || v.env.level < pick->env.level)) pick = &v;
                }
            }
            if (!pick) continue;
            pick->hz = noteHz(c.notes[n]);
            pick->env.setup(attackS, decayS, sustainLevel, releaseS);
            pick->env.level = 0.0;
            pick->env.gateOn();
        }
    }
    void tick(double& l, double& r) {
        static const double detuneL[3] = {0.9941, 1.0, 1.0052};
        static const double detuneR[3] = {0.9962, 1.0019, 1.0066};
        if (counter++ % FILTER_BLOCK == 0) {
            filterL.set(cutoff, 0.8);
            filterR.set(cutoff * 1.03, 0.8);
        }
        double sumL = 0.0, sumR = 0.0;
        for (PadVoice& v : voices) {
            if (!v.env.active()) continue;
            double e = v.env.tick();
            double dt = v.hz / SAMPLE_RATE;
            double a = 0.0, b = 0.0;
            for (int i = 0; i < 3; ++i) {
                a += v.left[i].tick(dt * detuneL[i]);
                b += v.right[i].tick(dt * detuneR[i]);
            }
            sumL += a * e;
            sumR += b * e;
        }
        l = filterL.lowpass(sumL / 3.0);
        r = filterR.lowpass(sumR / 3.0);
    }
};

// Plucked pulse for the arpeggio.
struct Pluck {
    Pulse osc;
    double hz = 440.0, velocity = 0.0, cutoff = 2500.0;
    int gateLeft = 0, counter = 0;
    Envelope amp;
    Svf filter;
    Pluck() { amp.setup(0.001, 0.10, 0.0, 0.04); }
    void noteOn(int note, int gateSamples, double v) {
        hz = noteHz(note);
        velocity = v;
        gateLeft = gateSamples;
        amp.gateOn();
    }
    double tick() {
        if (!amp.active()) return 0.0;
        if (gateLeft > 0 && --gateLeft == 0) amp.gateOff();
        double e = amp.tick();
        if (counter++ % FILTER_BLOCK == 0) filter.set(cutoff * (0.4 + 2.2 * e), 1.1);
        return filter.lowpass(osc.tick(hz / SAMPLE_RATE, 0.35)) * e * velocity;
    }
};

// Lead: two detuned saws and a square an octave below, short portamento,
// vibrato that fades in on long notes.
struct Lead {
    Saw saw1, saw2;
    Pulse sub;
    double hz = 440.0, target = 440.0, velocity = 0.0, cutoff = 3000.0;
    double vibPhase = 0.0, age = 0.0;
    double glide = 1.0 - decayCoef(0.012);
    int gateLeft = 0, counter = 0;
    Envelope amp;
    Svf filterL, filterR;
    Lead() { amp.setup(0.006, 0.25, 0.7, 0.09); }
    void noteOn(int note, int gateSamples, double v) {
        target = noteHz(note);
        if (!amp.active()) hz = target;
        velocity = v;
        gateLeft = gateSamples;
        age = 0.0;
        amp.gateOn();
    }
    void tick(double& l, double& r) {
        if (!amp.active()) { l = r = 0.0; return; }
        if (gateLeft > 0 && --gateLeft == 0) amp.gateOff();
        double e = amp.tick();
        if (counter++ % FILTER_BLOCK == 0) {
            double c = cutoff * (0.6 + 1.2 * e);
            filterL.set(c, 1.0);
            filterR.set(c, 1.0);
        }
        hz += (target - hz) * glide;
        double depth = std::min(1.0, age / (0.35 * SAMPLE_RATE)) * 0.006;
        age += 1.0;
        vibPhase += 5.4 / SAMPLE_RATE;
        if (vibPhase >= 1.0) vibPhase -= 1.0;
        double dt = hz * (1.0 + depth * sinTurns(vibPhase)) / SAMPLE_RATE;
        double a = saw1.tick(dt * 1.0046);
        double b = saw2.tick(dt * 0.9954);
        double c = sub.tick(dt * 0.5, 0.5);
        double g = e * velocity;
        l = filterL.lowpass(0.65 * a + 0.35 * b + 0.3 * c) * g;
        r = filterR.lowpass(0.35 * a + 0.65 * b + 0.3 * c) * g;
    }
};

// Kick-driven gain dip for pads, bass and arpeggio.
struct Sidechain {
    int sinceKick = 1 << 30;
    double smooth = 0.0;
    double length = 0.23 * SAMPLE_RATE;
    double attack = 1.0 - decayCoef(0.0015);
    void kick() { sinceKick = 0; }
    double tick() {
        double u = sinceKick / length;
        double target = u < 1.0 ? (1.0 - u) * (1.0 - u) : 0.0;
        if (sinceKick < (1 << 30)) ++sinceKick;
        smooth += (target - smooth) * attack;
        return smooth;  // 0 = no dip, 1 = deepest
    }
};

struct MelodyEvent {
    int step, length, note;
    double velocity;
    int layer;  // 0 main lead, 1 octave double
};

// ---------------------------------------------------------------------------
struct Piece {
    Noise rng;
    Kick kick;
    Clap clap;
    Snare snare;
    HiHat hat;
    Crash crash;
    Riser riser;
    Boom boom;
    Bass bass;
    Pads pads, stabs;
    Pluck arp;
    Lead lead, leadDouble;
    Sidechain duck;
    PingPongDelay delay{static_cast<size_t>(0.75 * BAR_SECONDS / 4.0 * SAMPLE_RATE + 0.5)};  // dotted eighth
    Reverb reverb;
    OnePole dcL, dcR;
    std::vector<MelodyEvent> melody;
    size_t melodyPos = 0;
    int currentStep = 0;
    double arpLevel = 1.0, padLevel = 1.0, leadLevel = 1.0, stabLevel = 0.7;
    double gapTarget = 1.0, gap = 1.0;
    double gapSmooth = 1.0 - decayCoef(0.003);

    explicit Piece(uint32_t seed)
        : rng(seed), kick(seed ^ 0x1111u), clap(seed ^ 0x2222u), snare(seed ^ 0x3333u),
          hat(seed ^ 0x4444u), crash(seed ^ 0x5555u, seed ^ 0x6666u), riser(seed ^ 0x7777u, seed ^ 0x8888u),
          pads(rng), stabs(rng) {
        stabs.handoverRelease = 0.08;
        stabs.decayS = 0.09;
        stabs.sustainLevel = 0.35;
        stabs.cutoff = 3800.0;
        dcL.set(18.0);
        dcR.set(18.0);
        addMelody(hookMelody, sizeof(hookMelody) / sizeof(hookMelody[0]), 16, 0.95, false);
        addMelody(breakdownMelody, sizeof(breakdownMelody) / sizeof(breakdownMelody[0]), 24, 0.8, false);
        addMelody(hookMelody, sizeof(hookMelody) / sizeof(hookMelody[0]), 32, 1.0, true);
        addMelody(closingMelody, sizeof(closingMelody) / sizeof(closingMelody[0]), 40, 0.9, false);
        std::stable_sort(melody.begin(), melody.end(),
                         [](const MelodyEvent& a, const MelodyEvent& b) { return a.step < b.step; });
    }

    void addMelody(const MelodyNote* notes, size_t count, int firstBar, double velocity, bool doubled) {
        for (size_t i = 0; i < count; ++i) {
            int step = (firstBar + notes[i].bar) * STEPS_PER_BAR + notes[i].step;
            melody.push_back({step, notes[i].length, notes[i].note, velocity, 0});
            if (doubled) melody.push_back({step, notes[i].length, notes[i].note + 12, velocity * 0.45, 1});
        }
    }

    double humanise(double v) { return v * (1.0 + 0.06 * rng.next()); }

    void kickHit(double v) {
        kick.trigger(v);
        duck.kick();
    }
    // Odd sixteenths come a little late: a light swing.
    int swing() const { return currentStep % 2 == 1 ? stepSamples(currentStep, 0.12) : 0; }
    void closedHat(double v) {
        // Two draws from the generator: taken in sequence, not as two
        // arguments of one call, whose order of evaluation is unspecified.
        double velocity = humanise(v);
        double pan = 0.42 + 0.05 * rng.next();
        hat.triggerLater(swing(), false, velocity, pan);
    }
    void openHat(double v) { hat.triggerLater(swing(), true, humanise(v), 0.6); }

    // Events of one sixteenth step.
    void scheduleStep(int step) {
        currentStep = step;
        const int bar = step / STEPS_PER_BAR;
        const int s = step % STEPS_PER_BAR;
        const Section section = sectionOf(bar);
        const Chord& chord = chordAt(bar);
        const bool beat = s % 4 == 0;
        const bool offbeat = s % 4 == 2;

        // Harmony: a new pad chord each bar, until the last chord is let go.
        if (s == 0 && bar <= FINAL_BAR) {
            double attack = section == Intro ? 0.7 : (section == Breakdown && bar < 28 ? 0.35 : 0.08);
            pads.playChord(chord, attack, bar == FINAL_BAR ? 2.2 : 0.45);
        }
        if (s == 0 && bar == FINAL_BAR + 1) pads.releaseAll(1.4);

        // Off-beat chord stabs lift the second half of the groove and the climax.
        stabs.releaseAll(0.08);
        if (offbeat && ((section == Groove && bar >= 12) || section == Climax)) {
            Chord up = chord;
            for (int& n : up.notes) n += 12;
            stabs.playChord(up, 0.002, 0.08);
        }

        // Arpeggio over the chord, from the third bar of the intro to the end.
        if (bar >= 2 && bar < FINAL_BAR) {
            double v = (s % 4 == 0 ? 1.0 : 0.75);
            arp.noteOn(arpNote(chord, arpPatterns[arpFigure(bar)][s]) + 12, stepSamples(step, 0.7), humanise(v));
        }

        // Lead and its octave double.
        while (melodyPos < melody.size() && melody[melodyPos].step < step) ++melodyPos;
        for (size_t i = melodyPos; i < melody.size() && melody[i].step == step; ++i) {
            const MelodyEvent& m = melody[i];
            int gate = std::max(stepSamples(step, m.length) - static_cast<int>(0.03 * SAMPLE_RATE),
                                static_cast<int>(0.05 * SAMPLE_RATE));
            (m.layer == 0 ? lead : leadDouble).noteOn(m.note, gate, m.velocity);
        }

        // Bass; the last beat of each eight-bar phrase runs up into the next one.
        const bool phraseEnd = (bar % 8 == 7) && s >= 12 && section != Intro && section != Ending;
        if (phraseEnd) {
            int run[4];
            bassRun(chord, run);
            bass.noteOn(run[s - 12], stepSamples(step, 0.8), 0.95);
        }
        if (!phraseEnd) switch (section) {
        case Intro:
            if (bar >= 4 && s == 0) bass.noteOn(chord.bass, stepSamples(step, 15.5), 0.8);
            break;
        case Groove:
            if (offbeat) bass.noteOn(chord.bass, stepSamples(step, 1.6), 1.0);
            break;
        case Hook:
        case Climax:
            if (!beat) bass.noteOn(chord.bass + (offbeat ? 12 : 0), stepSamples(step, 0.8), offbeat ? 1.0 : 0.8);
            break;
        case Breakdown:
            if (bar < 28 && s == 0) bass.noteOn(chord.bass, stepSamples(step, 15.5), 0.75);
            if (bar >= 28 && offbeat) bass.noteOn(chord.bass, stepSamples(step, 1.6), 0.95);
            break;
        case Ending:
            if (bar < FINAL_BAR && s == 0) bass.noteOn(chord.bass, stepSamples(step, 15.5), 0.8);
            if (bar == FINAL_BAR && s == 0) bass.noteOn(chord.bass, stepSamples(step, 12), 1.0);
            break;
        }

        // Drums, fills and transitions.
        switch (section) {
        case Intro:
            if (bar >= 4 && bar < 7 && beat) kickHit(0.85);
            if (bar == 7 && s < 8 && beat) kickHit(0.85);
            if (bar >= 6 && offbeat) closedHat(0.5);
            if (bar == 7) snare.trigger(0.15 + 0.75 * s / 15.0);
            if (bar == 4 && s == 0) riser.trigger(stepSamples(step, 64), 0.9);
            break;
        case Groove:
            if (bar == 8 && s == 0) { crash.trigger(1.0); boom.trigger(1.0); }
            if (beat) kickHit(1.0);
            if (s == 4 || s == 12) clap.trigger(0.9);
            if (offbeat) closedHat(0.8);
            if (bar >= 12 && s % 2 == 1) closedHat(0.3);
            if (bar == 15 && s >= 13) snare.trigger(0.4 + 0.2 * (s - 13));
            if (bar == 15 && s == 0) riser.trigger(stepSamples(step, 16), 0.6);
            break;
        case Hook:
        case Climax: {
            const bool climax = section == Climax;
            if (s == 0 && (bar == 16 || bar == 32 || bar == 36)) crash.trigger(bar == 36 ? 0.6 : 1.0);
            if (s == 0 && bar == 32) boom.trigger(1.0);
            const bool fillBar = bar == 23 || bar == 41;
            if (beat && !(fillBar && s >= 8 && !climax)) kickHit(1.0);
            if ((s == 4 || s == 12) && !(fillBar && s == 12)) clap.trigger(0.9);
            if (climax && s == 15 && bar % 2 == 1) clap.trigger(0.35);
            if (offbeat) openHat(0.55);
            else closedHat(s % 2 == 0 ? 0.5 : 0.32);
            if (fillBar && s >= 8) snare.trigger(0.35 + 0.6 * (s - 8) / 7.0);
            if (bar == 39 && s >= 14) snare.trigger(0.6);
            if (bar == 23 && s == 0) riser.trigger(stepSamples(step, 16), 0.6);
            if (bar == 40 && s == 0) riser.trigger(stepSamples(step, 32), 0.8);
            break;
        }
        case Breakdown:
            if (bar == 24 && s == 0) { crash.trigger(0.7); kickHit(0.9); }
            if (bar >= 26 && bar < 28 && offbeat) closedHat(0.3);
            if (bar >= 28 && bar < 30 && beat) kickHit(0.8);
            if (bar >= 28 && bar < 31 && (s == 4 || s == 12)) clap.trigger(0.6);
            if (bar >= 28 && offbeat) closedHat(0.55);
            if (bar == 30 && beat) kickHit(0.9);
            if (bar == 30 && s % 2 == 0) snare.trigger(0.3 + 0.4 * s / 14.0);
            if (bar == 31 && s < 12 && beat) kickHit(0.9);
            if (bar == 31) snare.trigger(0.5 + 0.5 * s / 15.0);
            if (bar == 28 && s == 0) riser.trigger(stepSamples(step, 64), 1.0);
            break;
        case Ending:
            if (bar == 42 && s == 0) { crash.trigger(1.0); boom.trigger(0.8); }
            if (bar == 42 && beat) kickHit(0.9);
            if (bar == 43 && (s == 0 || s == 8)) kickHit(0.75);
            if (bar < 44 && offbeat) closedHat(bar == 42 ? 0.5 : 0.35);
            if (bar == 45) snare.trigger(0.12 + 0.6 * s / 15.0);
            if (bar == 45 && s == 0) riser.trigger(stepSamples(step, 16), 0.6);
            if (bar == FINAL_BAR && s == 0) { kickHit(1.0); crash.trigger(1.0); boom.trigger(1.0); }
            break;
        }
    }

    // Sound parameters that follow the position in the piece (bars, fractional).
    void automate(double barPos) {
        const int bar = static_cast<int>(std::floor(barPos));
        gapTarget = 1.0;
        for (const EntryGap& g : entryGaps) {
            if (barPos >= g.bar - g.steps / double(STEPS_PER_BAR) && barPos < g.bar) gapTarget = 0.0;
        }
        switch (sectionOf(bar)) {
        case Intro:
            pads.cutoff = sweep(350.0, 4000.0, barPos / 8.0);
            padLevel = std::min(1.0, std::max(0.0, barPos / 2.0));
            arp.cutoff = sweep(500.0, 3200.0, (barPos - 2.0) / 6.0);
            arpLevel = 0.75;
            bass.cutoff = sweep(150.0, 450.0, (barPos - 4.0) / 4.0);
            break;
        case Groove:
            pads.cutoff = 2600.0; padLevel = 1.0;
            arp.cutoff = 2800.0; arpLevel = 1.0;
            bass.cutoff = 700.0;
            break;
        case Hook:
            pads.cutoff = 3200.0; padLevel = 0.85;
            arp.cutoff = 2000.0; arpLevel = 0.6;
            bass.cutoff = 850.0;
            lead.cutoff = 2600.0; leadLevel = 1.0;
            break;
        case Breakdown:
            pads.cutoff = barPos < 28.0 ? 1800.0 : sweep(1800.0, 6000.0, (barPos - 28.0) / 4.0);
            padLevel = 1.25;
            arp.cutoff = sweep(1400.0, 7000.0, (barPos - 24.0) / 8.0);
            arpLevel = 1.0;
            bass.cutoff = barPos < 28.0 ? 350.0 : sweep(500.0, 1200.0, (barPos - 28.0) / 4.0);
            lead.cutoff = 1700.0; leadLevel = 0.8;
            break;
        case Climax:
            pads.cutoff = 4500.0; padLevel = 0.85;
            arp.cutoff = 3500.0; arpLevel = 0.8;
            bass.cutoff = 1100.0;
            lead.cutoff = 3400.0; leadLevel = 1.0;
            leadDouble.cutoff = 4200.0;
            break;
        case Ending:
            pads.cutoff = sweep(3500.0, 1500.0, (barPos - 42.0) / 6.0); padLevel = 1.1;
            arp.cutoff = sweep(2500.0, 900.0, (barPos - 42.0) / 4.0); arpLevel = 0.8;
            bass.cutoff = 500.0;
            lead.cutoff = 2200.0; leadLevel = 0.75;
            break;
        }
    }

    void renderSample(double& outL, double& outR) {
        gap += (gapTarget - gap) * gapSmooth;
        double d = duck.tick();
        double kickOut = kick.tick() * gap;
        double clapOut = clap.tick() * gap;
        double snareOut = snare.tick() * gap;
        double hatL, hatR, crashL, crashR, riserL, riserR, padL, padR, leadL, leadR, dblL, dblR;
        hat.tick(hatL, hatR);
        hatL *= gap;
        hatR *= gap;
        crash.tick(crashL, crashR);
        riser.tick(riserL, riserR);
        double boomOut = boom.tick();
        double bassOut = bass.tick() * (1.0 - 0.55 * d) * gap;
        pads.tick(padL, padR);
        double stabL, stabR;
        stabs.tick(stabL, stabR);
        padL += stabL * stabLevel;
        padR += stabR * stabLevel;
        double padGain = padLevel * (1.0 - 0.65 * d) * 0.22 * gap;
        padL *= padGain;
        padR *= padGain;
        double arpOut = arp.tick() * arpLevel * (1.0 - 0.4 * d) * 0.26 * gap;
        lead.tick(leadL, leadR);
        leadDouble.tick(dblL, dblR);
        double leadGain = leadLevel * 0.34 * gap;
        leadL = (leadL + dblL) * leadGain;
        leadR = (leadR + dblR) * leadGain;

        double echoL, echoR;
        delay.tick(arpOut * 0.55 + (leadL + leadR) * 0.25 + clapOut * 0.05, echoL, echoR);

        double wetL, wetR;
        double sendL = padL * 0.5 + leadL * 0.45 + clapOut * 0.3 + snareOut * 0.25 + arpOut * 0.3 + echoL * 0.3 + crashL * 0.2;
        double sendR = padR * 0.5 + leadR * 0.45 + clapOut * 0.3 + snareOut * 0.25 + arpOut * 0.3 + echoR * 0.3 + crashR * 0.2;
        reverb.tick(sendL, sendR, wetL, wetR);
        double wetGain = 2.6 * (1.0 - 0.3 * d);

        double mono = kickOut * 0.7 + clapOut * 0.55 + snareOut * 0.38 + boomOut * 0.5 + bassOut * 0.62;
        double l = mono + hatL * 1.2 + crashL * 0.22 + riserL * 0.35 + padL + arpOut * 0.9 + leadL +
                   echoL * 0.45 + wetL * wetGain;
        double r = mono + hatR * 1.2 + crashR * 0.22 + riserR * 0.35 + padR + arpOut * 0.9 + leadR +
                   echoR * 0.45 + wetR * wetGain;
        outL = dcL.highpass(l);
        outR = dcR.highpass(r);
    }
};

// Mean of the squared samples (both channels) between two times.
double meanPower(const std::vector<float>& mix, double fromS, double toS) {
    size_t from = static_cast<size_t>(fromS * SAMPLE_RATE) * 2;
    size_t to = std::min(mix.size(), static_cast<size_t>(toS * SAMPLE_RATE) * 2);
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(mix[i]) * mix[i];
    return to > from ? sum / double(to - from) : 0.0;
}

// Look-ahead peak limiter over the whole stereo buffer. For every frame the
// gain that would keep it under the ceiling is taken; its minimum over the
// next LOOKAHEAD frames is held, released slowly towards 1, and averaged over
// LOOKAHEAD frames. The average over a window that ends at a peak only
// contains values at or below that peak's gain, so no frame exceeds the
// ceiling, and the gain never jumps.
void limitPeaks(std::vector<float>& mix, double ceiling) {
    const size_t frames = mix.size() / 2;
    const size_t LOOKAHEAD = static_cast<size_t>(0.003 * SAMPLE_RATE);
    const double release = 1.0 - decayCoef(0.07);
    std::vector<double> gain(frames);
    for (size_t i = 0; i < frames; ++i) {
        double a = mix[2 * i] < 0 ? -mix[2 * i] : mix[2 * i];
        double b = mix[2 * i + 1] < 0 ? -mix[2 * i + 1] : mix[2 * i + 1];
        double level = std::max(a, b);
        gain[i] = level > ceiling ? ceiling / level : 1.0;
    }
    // Minimum over the next LOOKAHEAD frames: a queue of candidate frames
    // whose gains increase from front to back.
    std::vector<double> held(frames);
    std::vector<size_t> queue(frames);
    size_t head = 0, tail = 0;
    for (size_t j = 0; j < frames + LOOKAHEAD; ++j) {
        if (j < frames) {
            while (tail > head && gain[queue[tail - 1]] >= gain[j]) --tail;
            queue[tail++] = j;
        }
        if (j + 1 >= LOOKAHEAD) {
            size_t i = j + 1 - LOOKAHEAD;
            if (i >= frames) break;
            while (queue[head] < i) ++head;
            held[i] = gain[queue[head]];
        }
    }
    double g = 1.0;
    for (size_t i = 0; i < frames; ++i) {
        g = std::min(held[i], g + (1.0 - g) * release);
        held[i] = g;
    }
    // Box average of the last LOOKAHEAD values as a running sum; the clamp
    // below catches the last-bit rounding the sum may carry.
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        sum += held[i];
        if (i >= LOOKAHEAD) sum -= held[i - LOOKAHEAD];
        gain[i] = sum / double(std::min(i + 1, LOOKAHEAD));
    }
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            double v = mix[2 * i + c] * gain[i];
            if (v > ceiling) v = ceiling;
            if (v < -ceiling) v = -ceiling;
            mix[2 * i + c] = static_cast<float>(v);
        }
    }
}

}  // namespace

std::vector<int16_t> synthesizePiece(uint32_t seed) {
    const int64_t frames = static_cast<int64_t>(PIECE_FRAMES);
    std::vector<float> mix(static_cast<size_t>(frames) * 2, 0.0f);
    Piece piece(seed);

    // Steps whose samples lie before the first frame (the intro starts inside
    // its first bar) are still scheduled, so the instruments start in tune.
    for (int step = 0;; ++step) {
        int64_t begin = sampleAtStep(step), end = sampleAtStep(step + 1);
        if (begin >= frames) break;
        piece.scheduleStep(step);
        for (int64_t i = std::max<int64_t>(begin, 0); i < std::min(end, frames); ++i) {
            if (((i - begin) & (FILTER_BLOCK - 1)) == 0 || i == 0) {
                piece.automate((step + double(i - begin) / double(end - begin)) / STEPS_PER_BAR);
            }
            double l, r;
            piece.renderSample(l, r);
            mix[2 * i] = static_cast<float>(l);
            mix[2 * i + 1] = static_cast<float>(r);
        }
    }

    // Master: the loudest section is brought to a fixed level and saturated
    // gently, the remaining peaks are limited to the ceiling, and the last
    // second fades out. (sqrt is exactly rounded everywhere, unlike exp or sin.)
    const double climaxPower = meanPower(mix, secondsAtBar(32), secondsAtBar(42));
    const double loudness = climaxPower > 0.0 ? std::sqrt(MASTER_POWER / climaxPower) : 1.0;
    for (float& v : mix) v = static_cast<float>(softClip(v * loudness));
    limitPeaks(mix, MASTER_CEILING);
    const int64_t fadeFrames = static_cast<int64_t>(1.0 * SAMPLE_RATE);
    std::vector<int16_t> pcm(mix.size());
    for (int64_t i = 0; i < frames; ++i) {
        double g = 1.0;
        int64_t left = frames - i;
        if (left < fadeFrames) g = double(left) / double(fadeFrames);
        for (int c = 0; c < 2; ++c) {
            double v = mix[2 * i + c] * g * 32767.0;
            v = std::floor(v + 0.5);
            if (v > 32767.0) v = 32767.0;
            if (v < -32768.0) v = -32768.0;
            pcm[2 * i + c] = static_cast<int16_t>(v);
        }
    }
    return pcm;
}

uint64_t hashPcm(const std::vector<int16_t>& pcm) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : pcm) {
        uint16_t u = static_cast<uint16_t>(s);
        h = (h ^ (u & 0xFFu)) * 1099511628211ull;
        h = (h ^ (u >> 8)) * 1099511628211ull;
    }
    return h;
}

}  // namespace music
