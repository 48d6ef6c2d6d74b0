// The sound of the show pulled out of the audio callback, piece by piece.
#include "audio/sound_feed.h"

#include <algorithm>
#include <cstring>

#include "audio/music_decoder.h"

// Turns the audio callback into a source that is pulled: nextSound writes the leading silence
// itself, then has refill run the callback one buffer at a time and copies out what that buffer
// still holds. The feed keeps its own counts, but the music position lives in the shared
// musicBuffers.playback, so two feeds pulled in turn would take music from each other.
SoundFeed startSoundFeed(const SoundPlan& plan) {
    SoundFeed feed{};
    feed.plan = plan;
    beginPlayback();
    return feed;
}

namespace {

// Fills the feed's buffer with the callback's next music, dropping what the
// plan skips; false once the music is over.
bool refill(SoundFeed& feed) {
    while (!feed.musicOver && feed.bufferFrames == 0) {
        const int32_t before = musicBuffers.playback.leftPosition;
        const int result = audioCallback(nullptr, feed.buffer, AUDIO_BUFFER_FRAMES, nullptr, 0, &musicBuffers);
        // The result code cannot tell a padded last buffer from an empty one; a left position that
        // moved can.
        const bool heldMusic = musicBuffers.playback.leftPosition != before;
        if (heldMusic) feed.bufferFrames = AUDIO_BUFFER_FRAMES;
        if (result == PA_COMPLETE || !heldMusic) feed.musicOver = true;
        // The frames not handed out are always the buffer's tail.
        const int32_t drop = static_cast<int32_t>(std::min<int64_t>(feed.plan.skipFrames, feed.bufferFrames));
        // If buffers held 512 frames, a skip of 700 would empty the first, leave 188 to skip, and
        // keep the last 324 of the second.
        feed.bufferFrames -= drop;
        feed.plan.skipFrames -= drop;
    }
    return feed.bufferFrames > 0;
}

}  // namespace

int32_t nextSound(SoundFeed& feed, int16_t* out, int32_t maxFrames) {
    int32_t done = 0;
    while (done < maxFrames) {
        if (feed.plan.totalFrames >= 0 && feed.framesDone >= feed.plan.totalFrames) break;
        int64_t room = maxFrames - done;
        // The check above leaves at least one frame here, so n is never zero and the loop
        // advances.
        if (feed.plan.totalFrames >= 0) room = std::min(room, feed.plan.totalFrames - feed.framesDone);
        int32_t n;
        if (feed.framesDone < feed.plan.silenceFrames) {
            n = static_cast<int32_t>(std::min(room, feed.plan.silenceFrames - feed.framesDone));
            std::memset(out + 2 * done, 0, sizeof(int16_t) * 2 * n);
        } else {
            if (!refill(feed)) break;
            n = static_cast<int32_t>(std::min<int64_t>(room, feed.bufferFrames));
            const int32_t at = AUDIO_BUFFER_FRAMES - feed.bufferFrames;
            std::memcpy(out + 2 * done, feed.buffer + 2 * at, sizeof(int16_t) * 2 * n);
            feed.bufferFrames -= n;
        }
        done += n;
        feed.framesDone += n;
    }
    return done;
}

PlaybackMark markPlayback() {
    const PlaybackState& p = musicBuffers.playback;
    return {p.leftPosition, p.rightPosition, p.framesRemaining};
}

void rewindPlayback(const PlaybackMark& mark) {
    PlaybackState& p = musicBuffers.playback;
    p.leftPosition = mark.leftPosition;
    p.rightPosition = mark.rightPosition;
    p.framesRemaining = mark.framesRemaining;
}
