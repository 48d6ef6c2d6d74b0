// The capture's partial files and encoder, and the thread that takes the
// stop signals.
#include "tools/capture/pending_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr size_t NAME_SIZE = 4096;

// All under `lock`; a plain mutex with no destructor, so a signal during
// exit still finds it.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
char names[PENDING_SLOTS][NAME_SIZE];  // empty: nothing pending
int encoderPid = 0;

struct Hold {
    Hold() { pthread_mutex_lock(&lock); }
    ~Hold() { pthread_mutex_unlock(&lock); }
};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    return set;
}

void watchSignals(sigset_t set) {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    pthread_mutex_lock(&lock);  // kept: nothing is made or renamed after this
    if (encoderPid > 0) {
        kill(encoderPid, SIGKILL);
        while (waitpid(encoderPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (char* name : names) {
        if (name[0]) unlink(name);
    }
    _exit(128 + signal);
}

}  // namespace

void startSignalWatcher() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watchSignals, set).detach();
}

int createPendingFile(int slot, const std::string& temporary) {
    if (temporary.size() >= NAME_SIZE) {
        errno = ENAMETOOLONG;
        return -1;
    }
    Hold hold;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) std::memcpy(names[slot], temporary.c_str(), temporary.size() + 1);
    return fd;
}

bool commitPendingFile(int slot, const std::string& path) {
    Hold hold;
    const bool ok = std::rename(names[slot], path.c_str()) == 0;
    const int saved = errno;
    if (!ok) unlink(names[slot]);
    names[slot][0] = '\0';
    errno = saved;
    return ok;
}

void dropPendingFile(int slot) {
    Hold hold;
    if (names[slot][0]) unlink(names[slot]);
    names[slot][0] = '\0';
}

int startPendingProcess(const std::function<int()>& start) {
    Hold hold;
    encoderPid = start();
    return encoderPid;
}

void clearPendingProcess() {
    Hold hold;
    encoderPid = 0;
}
