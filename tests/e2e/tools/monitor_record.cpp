// Records an ALSA capture device (a sink's monitor) into a WAV file and notes
// when each read's samples were taken, on the monotonic clock.
//
//   monitor_record PCM OUT.wav STAMPS.txt
//
// Runs until SIGINT or SIGTERM, then finishes the WAV header. Each line of
// STAMPS is "FRAME MONO_US": recording frame FRAME (counted from the first
// one) was captured at MONO_US. It is taken after each read as the newest
// frame captured (the frames read plus those the device reports still
// queued) at the time of the read: the reads' own delay is left out.
#include <alsa/asoundlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/e2e/tools/recorder_clock.h"

namespace {

constexpr unsigned RATE = 44100;
constexpr snd_pcm_uframes_t READ_FRAMES = RATE / 200;  // 5 ms

void le32(FILE* f, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void le16(FILE* f, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void wavHeader(FILE* f, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    le32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    le32(f, 16);
    le16(f, 1);
    le16(f, 2);
    le32(f, RATE);
    le32(f, RATE * 4);
    le16(f, 4);
    le16(f, 16);
    std::fwrite("data", 1, 4, f);
    le32(f, dataBytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PCM OUT.wav STAMPS.txt\n", argv[0]);
        return 2;
    }
    stopOnInterrupt();

    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, argv[1], SND_PCM_STREAM_CAPTURE, 0);
    if (err < 0) {
        std::fprintf(stderr, "monitor_record: cannot open %s: %s\n", argv[1], snd_strerror(err));
        return 1;
    }
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, RATE, 0, 50000);
    if (err < 0) {
        std::fprintf(stderr, "monitor_record: cannot set up %s: %s\n", argv[1], snd_strerror(err));
        return 1;
    }
    FILE* wav = std::fopen(argv[2], "wb");
    FILE* stamps = std::fopen(argv[3], "w");
    if (!wav || !stamps) {
        std::fprintf(stderr, "monitor_record: cannot write the output files\n");
        return 1;
    }
    wavHeader(wav, 0);
    std::vector<int16_t> buffer(2 * READ_FRAMES);
    uint64_t frames = 0;
    while (!stopRequested) {
        const snd_pcm_sframes_t n = snd_pcm_readi(pcm, buffer.data(), READ_FRAMES);
        if (n < 0) {
            if (n == -EINTR) continue;
            if (snd_pcm_recover(pcm, int(n), 1) < 0) break;
            continue;
        }
        const int64_t now = monoUs();
        snd_pcm_sframes_t queued = 0;
        if (snd_pcm_delay(pcm, &queued) < 0) queued = 0;
        std::fwrite(buffer.data(), 4, size_t(n), wav);
        frames += uint64_t(n);
        std::fprintf(stamps, "%llu %lld\n", static_cast<unsigned long long>(frames + uint64_t(queued)),
                     static_cast<long long>(now));
    }
    snd_pcm_close(pcm);
    std::fflush(wav);
    std::fseek(wav, 0, SEEK_SET);
    wavHeader(wav, uint32_t(frames * 4));
    std::fclose(wav);
    std::fclose(stamps);
    return 0;
}
