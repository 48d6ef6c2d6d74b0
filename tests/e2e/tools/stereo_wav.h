// Reading the 44100 Hz stereo 16-bit WAV files the end-to-end checks record.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Interleaved samples of a 44100 Hz stereo 16-bit PCM WAV file; false with a
// one-line reason in error otherwise. A writer that never closed its file
// leaves the sizes unset: the data then runs to the end of the file.
inline bool readStereoWav(const char* path, std::vector<int16_t>& samples, std::string& error) {
    auto le32 = [](const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; };
    auto le16 = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); };
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = std::string("cannot open ") + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        error = std::string(path) + " is not a WAV file";
        return false;
    }
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* h = &bytes[at];
        size_t size = le32(h + 4);
        if (std::memcmp(h, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            const unsigned format = le16(h + 8), channels = le16(h + 10), bits = le16(h + 22);
            const unsigned rate = le32(h + 12);
            formatOk = format == 1 && channels == 2 && bits == 16 && rate == 44100;
            if (!formatOk) {
                error = std::string(path) + ": format " + std::to_string(format) + ", " + std::to_string(channels) +
                        " channels, " + std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz";
                return false;
            }
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!formatOk) break;
            const size_t left = bytes.size() - (at + 8);
            if (size == 0 || size > left) size = left;
            samples.resize(size / 4 * 2);
            std::memcpy(samples.data(), h + 8, samples.size() * 2);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    error = std::string(path) + " has no 16-bit stereo data";
    return false;
}
