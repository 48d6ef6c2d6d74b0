/* Runs inside the test VM before the demo: plays four seconds of silence
 * with a short click every half second on ALSA's default device, opened as
 * the demo opens it (44100 Hz stereo, a 100 ms buffer), and notes when the
 * sound card says each click will be heard: the delay it reports before each
 * write, on the guest's monotonic clock. Against when the emulator really
 * plays each click (click_lag on the host), that shows how much later than
 * it reports the VM's sound card plays everything, whoever plays it.
 * FILE gets a line "CLICK MONO_US" per click.
 *   click_marks FILE */
#include <alsa/asoundlib.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

enum { RATE = 44100, CHUNK = 1024, SECONDS = 4, CLICK_EVERY = RATE / 2, CLICK_FRAMES = 44, CLICKS = 7 };

static long long mono_us(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: click_marks FILE\n");
        return 2;
    }
    snd_pcm_t* pcm = NULL;
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (err >= 0) err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, RATE, 1, 100000);
    if (err < 0) {
        fprintf(stderr, "click_marks: %s\n", snd_strerror(err));
        return 1;
    }
    long long heard[CLICKS];
    int clicks = 0;
    static short chunk[CHUNK * 2];
    for (long start = 0; start < (long)SECONDS * RATE; start += CHUNK) {
        memset(chunk, 0, sizeof chunk);
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm, &delay) < 0) delay = 0;
        const long long now = mono_us();
        for (long f = start; f < start + CHUNK; ++f) {
            const long click = f / CLICK_EVERY, into = f % CLICK_EVERY;
            if (click < 1 || click > CLICKS || into >= CLICK_FRAMES) continue;
            chunk[2 * (f - start)] = chunk[2 * (f - start) + 1] = 16000;
            if (into == 0) heard[clicks++] = now + (long long)(delay + (f - start)) * 1000000 / RATE;
        }
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, chunk, CHUNK);
        if (n < 0) n = snd_pcm_recover(pcm, (int)n, 0);
        if (n < 0) {
            fprintf(stderr, "click_marks: %s\n", snd_strerror((int)n));
            return 1;
        }
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    FILE* out = fopen(argv[1], "w");
    if (out == NULL) return 1;
    for (int i = 0; i < clicks; ++i) fprintf(out, "%d %lld\n", i, heard[i]);
    return fclose(out) == 0 ? 0 : 1;
}
