// The ALSA device of the picture's screen on a console, from what the
// system shows of its sound cards, servers and configuration.
#include "audio/platform/alsa_device.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/alsa_device_choice.h"

namespace {
constexpr int MAX_CARDS = 32;  // ALSA's own limit

std::string pictureConnector;
std::string pictureMonitor;

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

// A PulseAudio or PipeWire server of this user (the ALSA default then goes
// through it where the system is set up so).
bool soundServerRunning() {
    if (std::getenv("PULSE_SERVER") != nullptr) return true;
    const std::string runtime = envOr("XDG_RUNTIME_DIR", "");
    if (runtime.empty()) return false;
    return exists(runtime + "/pulse/native") || exists(runtime + "/pipewire-0");
}

// Any configuration that may change ALSA's default: the system's, the
// user's (both places alsa-lib reads), or a configuration path of its own.
bool ownAlsaConfig() {
    if (std::getenv("ALSA_CONFIG_PATH") != nullptr) return true;
    if (exists("/etc/asound.conf")) return true;
    const std::string home = envOr("HOME", "");
    if (!home.empty() && exists(home + "/.asoundrc")) return true;
    const std::string config = envOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
    return !config.empty() && exists(config + "/alsa/asoundrc");
}

AlsaCardRecord describeCard(const std::string& dir) {
    AlsaCardRecord card{"", 0, {}};
    card.id = readFile(dir + "/id");
    while (!card.id.empty() && (card.id.back() == '\n' || card.id.back() == ' ')) card.id.pop_back();
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, 4, "eld#") == 0) card.eldTexts.push_back(readFile(dir + "/" + name));
            if (name.compare(0, 3, "pcm") == 0 && name.back() == 'p') ++card.playbackDevices;
        }
        closedir(d);
    }
    return card;
}
}  // namespace

void setPictureScreen(const std::string& connector, const std::string& monitorName) {
    pictureConnector = connector;
    pictureMonitor = monitorName;
}

std::string pictureAlsaDevice() {
    if (pictureConnector.empty()) return "";  // a desktop: its sound server decides
    AlsaDeviceSetup setup{soundServerRunning(), ownAlsaConfig(), pictureConnector, pictureMonitor, {}};
    if (!setup.soundServerRunning && !setup.ownAlsaConfig) {
        for (int i = 0; i < MAX_CARDS; ++i) {
            const std::string dir = "/proc/asound/card" + std::to_string(i);
            if (exists(dir)) setup.cards.push_back(describeCard(dir));
        }
    }
    return chooseAlsaDevice(setup);
}
