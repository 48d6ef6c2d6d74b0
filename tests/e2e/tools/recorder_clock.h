// What the recorders share: the monotonic clock their stamps are on, and a
// stop on SIGINT or SIGTERM that lets them finish their files.
#pragma once
#include <csignal>
#include <cstdint>
#include <ctime>

inline volatile std::sig_atomic_t stopRequested = 0;

inline int64_t monoUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

inline void stopOnInterrupt() {
    struct sigaction sa {};
    sa.sa_handler = [](int) { stopRequested = 1; };
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}
