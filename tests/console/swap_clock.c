/* Preloaded into the demo inside the test VM: notes the monotonic time of
 * every buffer swap, in microseconds, and writes them to the file named by
 * VMCHECK_SWAP_LOG when the process exits (in memory until then, so that the
 * shared folder's slow writes do not slow the frames down). The frame rate and
 * the frames drawn after the escape key are read from it. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef EGLBoolean (*SwapFunction)(EGLDisplay, EGLSurface);

enum { CAPACITY = 1 << 16 };
static long long swapTimes[CAPACITY];
static int swapCount;

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    static SwapFunction next;
    if (!next) next = (SwapFunction)dlsym(RTLD_NEXT, "eglSwapBuffers");
    EGLBoolean result = next(display, surface);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (swapCount < CAPACITY) swapTimes[swapCount++] = (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
    return result;
}

__attribute__((destructor)) static void writeSwapLog(void) {
    const char* path = getenv("VMCHECK_SWAP_LOG");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (!file) return;
    for (int i = 0; i < swapCount; ++i) fprintf(file, "%lld\n", swapTimes[i]);
    fclose(file);
}
