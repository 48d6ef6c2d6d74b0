// The choices behind the capture's files, kept apart from the file system.
#include "tools/capture/output_rules.h"

#include <sys/stat.h>

// Holds the decisions about output files as functions of their arguments alone, without opening or
// changing a file. A mode becomes a FileKind, and writeStrategyFor turns that into the way of
// writing. The identity functions find two outputs that would land in one file, and linkTargetPath
// resolves one step of a symbolic link. The rest handles text: encoder lines get the user's file
// name and have control characters escaped, and the prober's stream list becomes a phrase for what
// is lacking.
FileKind fileKindOfMode(uint32_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    return FileKind::Socket;  // the only kind left once links are followed
}

// Renaming onto a device or FIFO would replace it instead of feeding it, so those two are written
// directly.
WriteStrategy writeStrategyFor(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
        case FileKind::Regular: return WriteStrategy::TemporaryAndRename;
        case FileKind::Device:
        case FileKind::Fifo: return WriteStrategy::Direct;
        case FileKind::Directory:
        case FileKind::Socket: return WriteStrategy::Refuse;
    }
    return WriteStrategy::Refuse;
}

bool sameFile(const OutputIdentity& a, const OutputIdentity& b) {
    if (a.exists != b.exists || a.device != b.device || a.inode != b.inode) return false;
    // An existing file is settled by device and inode, so two hard links to it are the same file.
    // The names decide only when neither file exists.
    return a.exists || a.name == b.name;
}

// Reports the first pair in list order, with first < second; both stay untouched when it returns
// false.
bool findSharedOutput(const std::vector<OutputIdentity>& outputs, size_t& first, size_t& second) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (sameFile(outputs[i], outputs[j])) {
                first = i;
                second = j;
                return true;
            }
        }
    }
    return false;
}

// A relative target counts from the link's directory: "out/latest.mp4" pointing to "show.mp4"
// gives "out/show.mp4".
std::string linkTargetPath(const std::string& link, const std::string& target) {
    if (!target.empty() && target[0] == '/') return target;
    const size_t slash = link.rfind('/');
    return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

namespace {

// Length of the UTF-8 sequence of a printable character at text[i] (no C1
// control, no overlong form, no surrogate), or 0.
size_t printableSequence(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length;
    uint32_t code;
    if (lead >= 0x20 && lead < 0x7F) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not printable; this also keeps the loop below
    // inside the string.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the smallest code that needs so many bytes. E0 80 AF decodes to 0x2F,
    // below 0x800, and is rejected as overlong.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls
    return length;
}

}  // namespace

std::string escapeControlCharacters(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = printableSequence(text, i);
        if (n > 0) {
            out.append(text, i, n);
            i += n;
        } else {
            // Escapes a single byte and tries again at the next one, so a broken sequence does not
            // swallow the good text after it. A newline becomes \x0a.
            const auto b = static_cast<uint8_t>(text[i++]);
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
        }
    }
    return out;
}

std::string encoderLineForUser(const std::string& line, const std::string& temporary, const std::string& target,
                               const std::string& path) {
    // One pass, the longest name first at each place, so that a replaced
    // name is never read again.
    std::vector<std::string> names;
    for (const std::string& name : {temporary, target}) {
        if (name.empty()) continue;
        // The encoder gets its output as a file URL, so that form is listed too and the prefix
        // vanishes along with the name.
        names.push_back("file:" + name);
        names.push_back(name);
    }
    std::string shown;
    size_t i = 0;
    while (i < line.size()) {
        size_t matched = 0;
        for (const std::string& name : names) {
            if (name.size() > matched && line.compare(i, name.size(), name) == 0) matched = name.size();
        }
        if (matched > 0) {
            shown += path;
            i += matched;
        } else {
            shown += line[i++];
        }
    }
    // Escaping comes last, so it covers the inserted path as well and cannot disturb the search
    // for the names.
    return escapeControlCharacters(shown);
}

// An empty result means both streams are there: "video\naudio\n" gives "", "video\n" gives "no
// sound stream". Other types are ignored, and the last line needs no newline.
std::string missingStreams(const std::string& streamTypes) {
    bool video = false, audio = false;
    size_t start = 0;
    while (start < streamTypes.size()) {
        size_t end = streamTypes.find('\n', start);
        if (end == std::string::npos) end = streamTypes.size();
        const std::string type = streamTypes.substr(start, end - start);
        video = video || type == "video";
        audio = audio || type == "audio";
        start = end + 1;
    }
    if (video && audio) return "";
    if (video) return "no sound stream";
    if (audio) return "no video stream";
    return "no streams";
}
