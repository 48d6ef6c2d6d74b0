/* Preloaded into the demo inside the test VM: appends the monotonic time of
 * every buffer swap, in microseconds, to the file named by VMCHECK_SWAP_LOG.
 * The frame rate and the frames drawn after the escape key are read from it. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef EGLBoolean (*SwapFunction)(EGLDisplay, EGLSurface);

static int logFd = -2;

static void logSwap(void) {
    if (logFd == -2) {
        const char* path = getenv("VMCHECK_SWAP_LOG");
        logFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (logFd < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    if (n > 0) (void)!write(logFd, line, (size_t)n);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    static SwapFunction next;
    if (!next) next = (SwapFunction)dlsym(RTLD_NEXT, "eglSwapBuffers");
    EGLBoolean result = next(display, surface);
    logSwap();
    return result;
}
