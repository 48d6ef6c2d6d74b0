// A file the capture is given to write: checked before the work starts,
// then written the way its kind asks for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/capture/output_rules.h"

struct OutputTarget {
    std::string path;       // as given: the name every message uses
    std::string target;     // path with its symbolic links followed
    std::string temporary;  // beside target while written; empty when written directly
    FileKind kind;
    WriteStrategy strategy;
    OutputIdentity identity;
};

// Follows path's links and checks that it can be written: a directory or a
// socket is refused, a device or FIFO must be writable, a regular file's
// or a new name's directory must take new files. `temporary` names the
// partial file from target (videoTemporaryPath for a video, which keeps the
// extension). Sets a one-line error naming path otherwise.
bool prepareOutput(const std::string& option, const std::string& path, bool keepExtension, OutputTarget& out,
                   std::string& error);

// The outputs all prepared; false with an error when two are one file.
bool checkOutputsDistinct(const std::vector<const OutputTarget*>& outputs, std::string& error);

// Opens the target for writing: the device or FIFO itself, or the partial
// file noted in `slot`. Returns the descriptor or -1 (error set).
int openOutput(const OutputTarget& output, int slot, std::string& error);
// Gives the finished partial file its name (nothing to do when written
// directly); on failure it is removed and error set.
bool commitOutput(const OutputTarget& output, int slot, std::string& error);
// Removes the partial file, if any.
void abandonOutput(const OutputTarget& output, int slot);

// Writes all of size bytes; false with errno set.
bool writeAll(int fd, const uint8_t* data, size_t size);

// Writes the whole file and closes it, not yet named (commitOutput does
// that); on failure nothing is left and error is set.
bool writeOutputPart(const OutputTarget& output, const uint8_t* data, size_t size, int slot, std::string& error);
// Both steps at once.
bool writeOutputFile(const OutputTarget& output, const uint8_t* data, size_t size, int slot, std::string& error);

// A frame file DIR/frame_NNNNN.EXT: a name of the capture's own, always
// written beside and renamed.
OutputTarget frameTarget(const std::string& path);
