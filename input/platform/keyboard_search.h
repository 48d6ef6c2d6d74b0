// The search for keyboards among the input and console devices.
#pragma once
#include <string>
#include <vector>

#include "input/platform/input_devices.h"

// The four places searched, in order. The first three take only console
// keyboards; the last takes any event device with escape and space.
struct KeyboardSearchPaths {
    std::string pass[4];
};
extern const KeyboardSearchPaths systemKeyboardSearchPaths;

struct KeyboardSearchResult {
    // Open descriptors of the accepted devices, not yet grabbed.
    std::vector<int> watchList;
    // What to print when the search ends the thread; empty when it found
    // devices to watch.
    std::string message;
};

KeyboardSearchResult searchKeyboards(const KeyboardSearchPaths& paths, const InputDeviceOps& ops);
