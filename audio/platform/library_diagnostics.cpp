// Mutes the messages ALSA, the JACK client and its database print while the audio library probes and plays.
#include "audio/platform/library_diagnostics.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using JackMessageFunction = void (*)(const char*);
using JackSetFunction = void (*)(JackMessageFunction);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackMessage(const char*) {}

// The JACK client is a dependency of the audio library, not of the program:
// it is reached through the loaded library when it is there at all.
void muteJack(const char* setterName) {
    auto set = reinterpret_cast<JackSetFunction>(dlsym(RTLD_DEFAULT, setterName));
    if (set != nullptr) set(ignoreJackMessage);
}

}  // namespace

void muteLibraryDiagnostics() {
    snd_lib_error_set_handler(ignoreAlsaMessage);
    muteJack("jack_set_error_function");
    muteJack("jack_set_info_function");
}

int muteStandardError() {
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) return -1;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}
