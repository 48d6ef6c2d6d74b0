// The keyboard watcher thread over the Linux input event devices.
#pragma once

// Starts the detached watcher thread; returns at once.
void initKeyboard();
