// The records the sync checks share: when a recording's frames were heard,
// and how a VM guest's clock reads on the host's.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

constexpr int64_t RATE = 44100;

// Recording frame `frame` was heard (captured, or played by the VM) at monoUs.
struct Stamp {
    int64_t frame, monoUs;
};
// A guest clock reading and when the host saw it.
struct ClockPair {
    int64_t guestUs, hostUs;
};

// A file of lines of two numbers.
template <class Pair>
std::vector<Pair> readPairs(const char* path) {
    std::vector<Pair> pairs;
    if (FILE* f = std::fopen(path, "r")) {
        long long a, b;
        while (std::fscanf(f, "%lld %lld", &a, &b) == 2) pairs.push_back({a, b});
        std::fclose(f);
    }
    return pairs;
}

// When recording frame `at` was captured: the median of what the stamps
// within a quarter of a second of it say (close enough that a sample the
// recorder lost to an overrun in between rarely counts).
inline bool heardAt(const std::vector<Stamp>& stamps, int64_t at, double& monoUs) {
    std::vector<double> estimates;
    for (const Stamp& s : stamps) {
        if (std::llabs(s.frame - at) > RATE / 4) continue;
        estimates.push_back(double(s.monoUs) - double(s.frame - at) * 1e6 / RATE);
    }
    if (estimates.empty()) return false;
    std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
    monoUs = estimates[estimates.size() / 2];
    return true;
}

// The host's time at guest time guestUs. A pair's host time is the guest's
// reading plus a delay that is never negative, so the least difference among
// the pairs within two seconds of it is the one closest to the clocks' true
// offset there (close by, so that a guest clock running off the host's does
// not count). False when no pair is that close. Pairs are in guest order.
inline bool hostTime(const std::vector<ClockPair>& pairs, int64_t guestUs, int64_t& hostUs) {
    constexpr int64_t NEAR_US = 2000000;
    const auto first = std::lower_bound(pairs.begin(), pairs.end(), guestUs - NEAR_US,
                                        [](const ClockPair& p, int64_t t) { return p.guestUs < t; });
    int64_t offset = INT64_MAX;
    for (auto p = first; p != pairs.end() && p->guestUs <= guestUs + NEAR_US; ++p) {
        offset = std::min(offset, p->hostUs - p->guestUs);
    }
    if (offset == INT64_MAX) return false;
    hostUs = guestUs + offset;
    return true;
}
