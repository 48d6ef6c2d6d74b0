// Keyboard watcher thread (placeholder until the device search lands).
#include "input/platform/keyboard.h"

void initKeyboard() {}
