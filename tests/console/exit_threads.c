/* Preloaded into the demo inside the test VM: when the process exits (after
 * main has returned and the program's own static objects are gone), writes
 * the name of every thread still running to the file named by
 * VMCHECK_EXIT_THREADS, one per line. The keyboard watcher must not be
 * among them. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

__attribute__((destructor)) static void writeExitThreads(void) {
    const char* path = getenv("VMCHECK_EXIT_THREADS");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out) return;
    DIR* tasks = opendir("/proc/self/task");
    struct dirent* task;
    while (tasks && (task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.') continue;
        char commPath[300], name[64] = "";
        snprintf(commPath, sizeof commPath, "/proc/self/task/%s/comm", task->d_name);
        FILE* comm = fopen(commPath, "r");
        if (comm && fgets(name, sizeof name, comm)) fputs(name, out);
        if (comm) fclose(comm);
    }
    if (tasks) closedir(tasks);
    fclose(out);
}
