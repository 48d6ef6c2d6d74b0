// The device-free steps of the show's start-up and of one frame, shared by
// the demo and the offline capture.
#pragma once
#include <cstdint>

constexpr uint32_t FIRST_SCENE = 9;

// Decodes the embedded music into the music buffers. Returns the show's
// length in ms: the music's length plus one second, or the fall-back
// duration when nothing decodes (decoded tells which).
int32_t unpackShowMusic(bool& decoded);

// The show's length as unpackShowMusic returns it, for a run that plays no
// sound: from the length the embedded music records, which the unit tests
// hold equal to its decoded length, so the samples are not decoded; the
// music buffers stay as they are. A stream that records no length is decoded.
int32_t showDurationWithoutSound();

// Sets up the first scene and makes it current.
void beginShow();

// One frame of the show at elapsedMs, deltaMs after the previous one:
// timeline, animation, drawing into the FrameBuffer.
void drawShowFrame(int32_t elapsedMs, int32_t deltaMs);

// The four lines of credits that close every show.
void printCredits();
