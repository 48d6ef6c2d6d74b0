/* Runs inside the test VM beside the demo: prints the guest's monotonic time
 * on standard output (the VM's serial line) every 20 ms, as
 * "@@clock MONO_US", for SECONDS seconds. The host notes when each line
 * arrives (vm_sound_stamps), which ties the guest's clock to its own: the
 * clock trace the demo writes is on the guest's clock, the sound the VM plays
 * on the host's.
 *   clock_ticks SECONDS */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long mono_us(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int main(int argc, char** argv) {
    const long long seconds = argc > 1 ? atoll(argv[1]) : 120;
    const long long end = mono_us() + seconds * 1000000;
    for (long long now = mono_us(); now < end; now = mono_us()) {
        char line[48];
        const int n = snprintf(line, sizeof line, "@@clock %lld\n", now);
        /* One write a line, so the demo's own lines never cut into it. */
        if (write(1, line, (size_t)n) != n) return 1;
        const struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    return 0;
}
