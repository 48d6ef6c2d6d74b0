// Display server back end: one override-redirect window over the whole screen.
#pragma once
#include <EGL/egl.h>

#include <cstdint>
#include <string>

// False (and nothing opened) when no display server connection opens.
bool openX11Display(int32_t& width, int32_t& height);
EGLDisplay x11EglDisplay();
bool createX11Window(EGLint visualId, EGLNativeWindowType& window, std::string& reason);
// Feeds key presses and window closing into the key queue.
void processX11Events();
