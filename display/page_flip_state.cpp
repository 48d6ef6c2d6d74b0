// Which scan-out buffers a page-flipping display holds, kept by identity.
#include "display/page_flip_state.h"

namespace {
// Moves buffers between pending, lost and shown, and hands those that leave the screen back to the
// caller. A queued flip becomes shown on its completion event, or lost on a timeout until a late
// event, a later flip or a mode set settles it.
void add(FlipReleases& releases, void* buffer) {
    if (buffer != nullptr) releases.buffers[releases.count++] = buffer;
}

// buffer is on screen now; whatever was shown or lost before it is not.
FlipReleases nowShown(PageFlipState& state, void* buffer) {
    FlipReleases releases{{nullptr, nullptr}, 0};
    add(releases, state.shown);
    // A lost buffer that turns out to be the one now shown must not be released.
    if (state.lost != buffer) add(releases, state.lost);
    state.shown = buffer;
    state.lost = nullptr;
    return releases;
}
}  // namespace

FlipReleases pageShownByModeSet(PageFlipState& state, void* buffer) { return nowShown(state, buffer); }

FlipReleases pageFlipQueued(PageFlipState& state, void* buffer) {
    FlipReleases releases{{nullptr, nullptr}, 0};
    // With A shown and B lost, queueing C makes B shown, releases A and leaves C pending.
    if (state.lost != nullptr) releases = nowShown(state, state.lost);
    state.pending = buffer;
    return releases;
}

FlipReleases pageFlipRefused(PageFlipState&, void* buffer) {
    FlipReleases releases{{nullptr, nullptr}, 0};
    add(releases, buffer);
    return releases;
}

FlipReleases pageFlipCompleted(PageFlipState& state, void* buffer) {
    if (buffer == nullptr) return FlipReleases{{nullptr, nullptr}, 0};
    if (buffer == state.pending) {
        state.pending = nullptr;
        return nowShown(state, buffer);
    }
    if (buffer == state.lost) return nowShown(state, buffer);
    return FlipReleases{{nullptr, nullptr}, 0};
}

void pageFlipTimedOut(PageFlipState& state) {
    if (state.pending == nullptr) return;
    state.lost = state.pending;
    state.pending = nullptr;
}
