// Which scan-out buffers a page-flipping display holds, kept by identity.
#pragma once

// Buffers are the back end's own handles, also passed to the kernel as each
// flip's user data, so that a completion event names its buffer; nullptr is
// no buffer. A buffer the state lets go of is handed back to the caller in
// FlipReleases, to return to its surface for drawing.
struct PageFlipState {
    void* shown = nullptr;    // being scanned out
    void* pending = nullptr;  // its flip queued, completion event not yet read
    void* lost = nullptr;     // its event did not come in time: it may be on screen
};

// At most two buffers are let go of in one step.
struct FlipReleases {
    void* buffers[2];
    int count;
};

// The mode set put this buffer on screen at once.
FlipReleases pageShownByModeSet(PageFlipState& state, void* buffer);
// The kernel took a flip to this buffer. It takes one flip at a time, so a
// lost flip has completed by now: its buffer is the one on screen.
FlipReleases pageFlipQueued(PageFlipState& state, void* buffer);
// The kernel refused a flip to this buffer: it is not shown.
FlipReleases pageFlipRefused(PageFlipState& state, void* buffer);
// A completion event for this buffer arrived, in time or late. An event
// for a buffer already taken as shown changes nothing.
FlipReleases pageFlipCompleted(PageFlipState& state, void* buffer);
// The pending flip's event did not come within the wait: the buffer stays
// held until a later flip shows it is off screen.
void pageFlipTimedOut(PageFlipState& state);
