// Checking and writing the files the capture is given.
#include "tools/capture/output_target.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/capture/capture_output.h"
#include "tools/capture/encoder_command.h"
#include "tools/capture/pending_files.h"

namespace {

// Resolves each output name to the real file behind it, then writes that file either through a
// partial file renamed at the end or straight into a device or FIFO. The order is prepareOutput,
// then checkOutputsDistinct on the prepared identities, then open, write and commit, or abandon.
// The strategy chosen during preparation steers each later step, and the slot passed along ties an
// open partial file to its later rename or removal.
constexpr int MAX_LINKS = 40;  // as the kernel's own limit on a path

// Returns false so that a bool caller can report and leave in one statement; openOutput uses it
// just for the message.
bool failure(std::string& error, const std::string& path, const std::string& reason) {
    error = "cannot write " + path + ": " + reason;
    return false;
}

}  // namespace

bool prepareOutput(const std::string& option, const std::string& path, bool keepExtension, OutputTarget& out,
                   std::string& error) {
    out = {};
    out.path = path;
    out.target = path;
    struct stat st;
    int links = 0;
    // Links are followed by hand because a rename onto a link would replace the link instead of
    // the file it points to. A dangling link ends the loop when lstat fails, leaving the missing
    // name it points to as the target.
    while (lstat(out.target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (++links > MAX_LINKS) return failure(error, path, std::strerror(ELOOP));
        char contents[PATH_MAX];
        const ssize_t n = readlink(out.target.c_str(), contents, sizeof contents - 1);
        if (n < 0) return failure(error, path, std::strerror(errno));
        // readlink adds no terminating zero, so the length has to come from n.
        out.target = linkTargetPath(out.target, std::string(contents, static_cast<size_t>(n)));
    }
    if (stat(out.target.c_str(), &st) == 0) {
        out.kind = fileKindOfMode(st.st_mode);
    } else if (errno == ENOENT) {
        // A name that does not exist yet is fine; other errors, such as a path component that is
        // no directory, are refused.
        out.kind = FileKind::Missing;
    } else {
        return failure(error, path, std::strerror(errno));
    }
    out.strategy = writeStrategyFor(out.kind);
    if (out.strategy == WriteStrategy::Refuse) {
        return failure(error, path, out.kind == FileKind::Directory ? "it is a directory" : "it is a socket");
    }
    out.identity = {option, path, out.kind != FileKind::Missing, 0, 0, ""};
    // The early return leaves temporary empty, and no directory check is made because nothing new
    // is created beside a device or FIFO.
    if (out.strategy == WriteStrategy::Direct) {
        if (access(out.target.c_str(), W_OK) != 0) return failure(error, path, std::strerror(errno));
        out.identity.device = st.st_dev;
        out.identity.inode = st.st_ino;
        return true;
    }
    const std::string dir = parentDirectory(out.target);
    if (!checkOutputDirectory(dir, error)) return false;
    // A new file has no inode yet, so its directory's device and inode plus its last name
    // component stand for it. Two spellings such as out.wav and ./out.wav then get equal
    // identities.
    if (out.kind == FileKind::Missing) {
        struct stat dirStat;
        if (stat(dir.c_str(), &dirStat) != 0) return failure(error, path, std::strerror(errno));
        out.identity.device = dirStat.st_dev;
        out.identity.inode = dirStat.st_ino;
        const size_t slash = out.target.rfind('/');
        out.identity.name = slash == std::string::npos ? out.target : out.target.substr(slash + 1);
    } else {
        out.identity.device = st.st_dev;
        out.identity.inode = st.st_ino;
    }
    out.temporary = keepExtension ? videoTemporaryPath(out.target) : temporaryPathFor(out.target);
    return true;
}

// Reads only the identities, so each target must have been through prepareOutput first. Just the
// first clash is reported.
bool checkOutputsDistinct(const std::vector<const OutputTarget*>& outputs, std::string& error) {
    std::vector<OutputIdentity> identities;
    for (const OutputTarget* o : outputs) identities.push_back(o->identity);
    size_t a = 0, b = 0;
    if (!findSharedOutput(identities, a, b)) return true;
    const OutputIdentity& x = identities[a];
    const OutputIdentity& y = identities[b];
    error = x.option + " " + x.path + " and " + y.option + " " + y.path + " are the same file";
    return false;
}

int openOutput(const OutputTarget& o, int slot, std::string& error) {
    // Neither O_CREAT nor O_TRUNC is given, as the name already exists. Opening a FIFO this way
    // waits until a reader has it open.
    const int fd = o.strategy == WriteStrategy::Direct ? open(o.target.c_str(), O_WRONLY | O_CLOEXEC)
                                                       : createPendingFile(slot, o.temporary);
    if (fd < 0) failure(error, o.path, std::strerror(errno));
    return fd;
}

bool commitOutput(const OutputTarget& o, int slot, std::string& error) {
    if (o.strategy == WriteStrategy::Direct) return true;
    if (!commitPendingFile(slot, o.target)) return failure(error, o.path, std::strerror(errno));
    return true;
}

void abandonOutput(const OutputTarget& o, int slot) {
    if (o.strategy != WriteStrategy::Direct) dropPendingFile(slot);
}

// write may take fewer bytes than asked, so the loop advances by what was taken; a call
// interrupted by a signal is repeated.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeOutputPart(const OutputTarget& o, const uint8_t* data, size_t size, int slot, std::string& error) {
    const int fd = openOutput(o, slot, error);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size);
    // The message is built before close, which could overwrite errno.
    if (!ok) failure(error, o.path, std::strerror(errno));
    // Some file systems report a failed write only at close, so its result counts too, unless an
    // earlier error is already recorded.
    if (close(fd) != 0 && ok) {
        ok = false;
        failure(error, o.path, std::strerror(errno));
    }
    if (!ok) abandonOutput(o, slot);
    return ok;
}

bool writeOutputFile(const OutputTarget& o, const uint8_t* data, size_t size, int slot, std::string& error) {
    // A failed write has already dropped the partial file, so the commit must be skipped then.
    return writeOutputPart(o, data, size, slot, error) && commitOutput(o, slot, error);
}

OutputTarget frameTarget(const std::string& path) {
    // The identity stays empty, since these names skip prepareOutput and take no part in the
    // comparison of outputs.
    OutputTarget o{};
    o.path = o.target = path;
    o.temporary = temporaryPathFor(path);
    o.kind = FileKind::Missing;
    o.strategy = WriteStrategy::TemporaryAndRename;
    return o;
}
