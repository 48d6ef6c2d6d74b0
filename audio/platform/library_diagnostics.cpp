// Mutes the messages ALSA and the JACK client print while the audio library probes devices.
#include "audio/platform/library_diagnostics.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

namespace {

using JackMessageFunction = void (*)(const char*);
using JackSetFunction = void (*)(JackMessageFunction);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackMessage(const char*) {}

// The JACK client is a dependency of the audio library, not of the program:
// it is reached through the loaded library when it is there at all.
struct JackHooks {
    JackSetFunction setError = nullptr;
    JackSetFunction setInfo = nullptr;
    JackMessageFunction* errorCallback = nullptr;  // the library's current handlers
    JackMessageFunction* infoCallback = nullptr;
    JackMessageFunction savedError = nullptr;
    JackMessageFunction savedInfo = nullptr;
    bool looked = false;
};
JackHooks jack;

void findJack() {
    if (jack.looked) return;
    jack.looked = true;
    jack.setError = reinterpret_cast<JackSetFunction>(dlsym(RTLD_DEFAULT, "jack_set_error_function"));
    jack.setInfo = reinterpret_cast<JackSetFunction>(dlsym(RTLD_DEFAULT, "jack_set_info_function"));
    jack.errorCallback = static_cast<JackMessageFunction*>(dlsym(RTLD_DEFAULT, "jack_error_callback"));
    jack.infoCallback = static_cast<JackMessageFunction*>(dlsym(RTLD_DEFAULT, "jack_info_callback"));
}

}  // namespace

void muteLibraryDiagnostics() {
    snd_lib_error_set_handler(ignoreAlsaMessage);
    findJack();
    if (jack.errorCallback) jack.savedError = *jack.errorCallback;
    if (jack.infoCallback) jack.savedInfo = *jack.infoCallback;
    if (jack.setError) jack.setError(ignoreJackMessage);
    if (jack.setInfo) jack.setInfo(ignoreJackMessage);
}

void restoreLibraryDiagnostics() {
    snd_lib_error_set_handler(nullptr);  // ALSA's default handler
    // Without the saved handlers there is nothing to go back to; staying quiet is the lesser loss.
    if (jack.setError && jack.savedError) jack.setError(jack.savedError);
    if (jack.setInfo && jack.savedInfo) jack.setInfo(jack.savedInfo);
}
