// Access to the input and console devices, behind a table a test can replace.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every device operation of the keyboard search and watch goes through one
// of these, so that both run over plain files and pipes in the tests.
struct InputDeviceOps {
    // Opens a path read-only; -1 on failure.
    int (*openDevice)(const char* path);
    void (*closeDevice)(int fd);
    // The descriptor is a console keyboard (KDGKBTYPE).
    bool (*isConsoleKeyboard)(int fd);
    // EVIOCGBIT(0, ...) and EVIOCGBIT(EV_KEY, ...) into a zeroed bitmap of
    // the given size; on failure the bitmap stays all zero.
    void (*queryEventBits)(int fd, uint8_t* bits, size_t size);
    void (*queryKeyBits)(int fd, uint8_t* bits, size_t size);
    // EVIOCGKEY: which keys are held down right now; zero on failure.
    void (*queryKeyState)(int fd, uint8_t* bits, size_t size);
    // EVIOCGRAB with argument 1; the result is not examined.
    void (*grabDevice)(int fd);
};

// The real devices of the system.
extern const InputDeviceOps systemInputDevices;

// path + "/" + name of every entry but "." and "..", in listing order;
// empty when the path cannot be opened as a directory.
std::vector<std::string> listDirectory(const std::string& path);

// KDGKBTYPE succeeds and reports keyboard type 1, 2 or 3.
bool isConsoleKeyboard(int fd);
