// The choices behind the capture's files: how a name is written, which
// outputs are one file, how a foreign message is shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a destination name is, its symbolic links followed.
enum class FileKind { Missing, Regular, Directory, Device, Fifo, Socket };

// A regular file or a new name is written beside it and renamed over it
// once complete, so a failure leaves what was there; a device or a FIFO is
// written into, never replaced; a directory or a socket is no file to write.
enum class WriteStrategy { TemporaryAndRename, Direct, Refuse };

FileKind fileKindOfMode(uint32_t mode);  // st_mode of an existing name
WriteStrategy writeStrategyFor(FileKind kind);

// Which file an output option names: an existing file by its device and
// inode, a new one by its directory's and its own name.
struct OutputIdentity {
    std::string option;  // "--wav"
    std::string path;    // as given
    bool exists;
    uint64_t device;
    uint64_t inode;
    std::string name;  // for a new file
};
bool sameFile(const OutputIdentity& a, const OutputIdentity& b);
// The first two outputs that are one file: their indices in `first` and
// `second`; false when every output is a file of its own.
bool findSharedOutput(const std::vector<OutputIdentity>& outputs, size_t& first, size_t& second);

// Where a symbolic link at `link` with contents `target` points.
std::string linkTargetPath(const std::string& link, const std::string& target);

// The text with every byte that could steer a terminal written as \xNN:
// C0 controls, DEL, C1 controls (encoded or raw) and bytes that are not
// UTF-8. Printable UTF-8 passes unchanged.
std::string escapeControlCharacters(const std::string& text);

// A line of the encoder as the user is shown it: the partial file's name
// (with or without the "file:" the encoder was given) and the link target
// both read as the name the user gave, control characters escaped.
std::string encoderLineForUser(const std::string& line, const std::string& temporary, const std::string& target,
                               const std::string& path);

// What a video lacks, from ffprobe's stream types one per line ("video",
// "audio"): "" when it has both, else "no video stream", "no sound stream"
// or "no streams".
std::string missingStreams(const std::string& streamTypes);
