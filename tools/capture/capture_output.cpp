// Writing the capture's files.
#include "tools/capture/capture_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <stb/stb_image_write.h>

#include "base/console.h"
#include "tools/capture/pending_files.h"

// Frames and samples are written byte by byte in little-endian order; the
// PNG rows are the RGBA words' memory bytes, R first on these machines.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "RGBA words are read as bytes R, G, B, A");

// Turns captured frames and sound into file contents and reports progress on standard error. Raw
// frames and PNGs are built whole in memory, then handed to the pending-file functions, which take
// the bytes first and give the file its name on commit. Sound is streamed instead: openWav writes
// a header announcing the length, appendWav adds samples, and finishWav commits only when the
// count matches exactly. A failed WAV step abandons the partial file itself, so callers just
// return the error.
std::string captureFramePath(const std::string& dir, int32_t k, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.%s", static_cast<int>(k), extension);
    return dir + "/" + name;
}

bool checkOutputDirectory(const std::string& dir, std::string& error) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        error = "cannot use " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot use " + dir + ": not a directory";
        return false;
    }
    // Creating an entry in a directory takes both write and search permission, so both are tested
    // together.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write into " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A slash at position 0 is the root itself: "/a.wav" gives "/", where cutting before the slash
    // would give an empty path. "out/a.wav" gives "out".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryPathFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The directory part keeps its slash, so "out/a.wav" becomes "out/.a.wav.part" and a bare
    // "a.wav" becomes ".a.wav.part", each beside its final file.
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + ".part";
}

bool writeRawFrame(const std::string& path, const uint16_t* frame, int32_t pixels, std::string& error) {
    // The buffer is shared by all calls, so only one thread at a time may write raw frames.
    static std::vector<uint8_t> bytes;  // one frame's worth, kept from frame to frame
    bytes.resize(static_cast<size_t>(pixels) * 2);
    for (int32_t i = 0; i < pixels; ++i) {
        // Low byte first: the word 0xF800 is stored as 00 F8.
        bytes[2 * i] = static_cast<uint8_t>(frame[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(frame[i] >> 8);
    }
    return writeOutputFile(frameTarget(path), bytes.data(), bytes.size(), PENDING_RAW, error);
}

namespace {

// The write callback for stb: context is the vector whose address the encoders pass. It appends,
// so the encoders have to clear the vector beforehand.
void appendToBuffer(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Emits the lowest bytes of value, least significant first: 44 in 4 bytes gives 2C 00 00 00. More
// than 4 bytes would shift a 32-bit value too far.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool encodePng(const uint32_t* rgba, int32_t width, int32_t rows, std::vector<uint8_t>& out) {
    // Clearing keeps the capacity, so a scratch vector passed again for the next frame rarely has
    // to grow.
    out.clear();
    return stbi_write_png_to_func(appendToBuffer, &out, width, rows, 4, rgba, width * 4) != 0;
}

bool encodeOpaquePng(const uint32_t* rgba, int32_t width, int32_t rows, std::vector<uint8_t>& out) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * rows * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        // Shifts of 0, 8 and 16 pick R, G and B; alpha in the top byte is dropped. 0xFF332211
        // becomes 11 22 33.
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>(rgba[i] >> (8 * c));
    }
    out.clear();
    return stbi_write_png_to_func(appendToBuffer, &out, width, rows, 3, rgb.data(), width * 3) != 0;
}

bool writePngPart(const OutputTarget& output, const uint32_t* rgba, int32_t width, int32_t rows,
                  std::vector<uint8_t>& scratch, int slot, std::string& error) {
    if (!encodePng(rgba, width, rows, scratch)) {
        error = "cannot encode " + output.path;
        return false;
    }
    return writeOutputPart(output, scratch.data(), scratch.size(), slot, error);
}

bool writePngFrame(const std::string& path, const uint32_t* rgba, int32_t width, int32_t rows,
                   std::vector<uint8_t>& scratch, int slot, std::string& error) {
    const OutputTarget output = frameTarget(path);
    // The commit runs only after the part was written completely, so a failed encode or write
    // never gives the file its final name.
    return writePngPart(output, rgba, width, rows, scratch, slot, error) && commitOutput(output, slot, error);
}

namespace {

constexpr int32_t WAV_CHANNELS = 2;
constexpr int32_t WAV_BYTES_PER_SAMPLE = 2;
constexpr int32_t WAV_HEADER_BYTES = 44;

void wavHeader(uint8_t* h, int64_t frames, int32_t sampleRate) {
    std::vector<uint8_t> out;
    // The cast loses nothing because openWav refuses lengths whose byte count would not fit in the
    // header.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * WAV_CHANNELS * WAV_BYTES_PER_SAMPLE);
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    // The RIFF size counts everything after itself: the 44 header bytes less the 8 of "RIFF" and
    // this field, plus the samples.
    putLittleEndian(out, 36 + dataBytes, 4);
    const char* wave = "WAVEfmt ";
    out.insert(out.end(), wave, wave + 8);
    putLittleEndian(out, 16, 4);  // format chunk size
    putLittleEndian(out, 1, 2);   // integer PCM
    putLittleEndian(out, WAV_CHANNELS, 2);
    putLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second: a rate of 44100 gives 44100 * 2 * 2 = 176400.
    putLittleEndian(out, static_cast<uint32_t>(sampleRate * WAV_CHANNELS * WAV_BYTES_PER_SAMPLE), 4);
    putLittleEndian(out, WAV_CHANNELS * WAV_BYTES_PER_SAMPLE, 2);  // block align
    putLittleEndian(out, 8 * WAV_BYTES_PER_SAMPLE, 2);
    const char* data = "data";
    out.insert(out.end(), data, data + 4);
    putLittleEndian(out, dataBytes, 4);
    std::memcpy(h, out.data(), WAV_HEADER_BYTES);
}

bool wavFailed(WavWriter& wav, std::string& error) {
    // The message is built before abandonWav, whose fclose could change errno.
    error = "cannot write " + wav.output.path + ": " + std::strerror(errno);
    abandonWav(wav);
    return false;
}

}  // namespace

bool openWav(WavWriter& wav, const OutputTarget& output, int32_t sampleRate, int64_t frames, std::string& error) {
    // The file stays null until fdopen succeeds, so abandoning after an earlier failure has no
    // stream to close.
    wav = {output, nullptr, 0, frames, sampleRate};
    // The 32-bit sizes of the header.
    const int64_t limit = (0xFFFFFFFFll - 36) / (WAV_CHANNELS * WAV_BYTES_PER_SAMPLE);
    // The limit works out at 1073741814 stereo frames. Testing it before openOutput means a
    // refusal leaves nothing to clean up.
    if (frames > limit) {
        error = "cannot write " + output.path + ": too long for a WAV file";
        return false;
    }
    const int fd = openOutput(output, PENDING_SOUND, error);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        // Without a stream the descriptor still has to be closed here; once fdopen succeeds,
        // fclose takes care of it.
        close(fd);
        return wavFailed(wav, error);
    }
    wav.file = f;
    uint8_t header[WAV_HEADER_BYTES];
    wavHeader(header, frames, sampleRate);
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) return wavFailed(wav, error);
    return true;
}

bool appendWav(WavWriter& wav, const int16_t* samples, int32_t frameCount, std::string& error) {
    // Tested before anything is written, so the data can never outgrow the size already in the
    // header.
    if (wav.frames + frameCount > wav.announcedFrames) {
        error = "cannot write " + wav.output.path + ": more sound than its header announces";
        abandonWav(wav);
        return false;
    }
    uint8_t bytes[4 * 256];
    int32_t done = 0;
    while (done < frameCount) {
        // Works in blocks of at most 256 stereo frames, 4 bytes each, to fit the 1024-byte buffer:
        // 600 frames go out as 256, 256 and 88.
        const int32_t n = frameCount - done < 256 ? frameCount - done : 256;
        for (int32_t i = 0; i < 2 * n; ++i) {
            const uint16_t v = static_cast<uint16_t>(samples[2 * done + i]);
            bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        if (std::fwrite(bytes, 1, static_cast<size_t>(4 * n), static_cast<FILE*>(wav.file)) != static_cast<size_t>(4 * n)) {
            return wavFailed(wav, error);
        }
        done += n;
    }
    wav.frames += frameCount;
    return true;
}

bool finishWav(WavWriter& wav, std::string& error) {
    // More sound was already refused by appendWav, so a difference here means too little; the
    // header cannot be corrected afterwards.
    if (wav.frames != wav.announcedFrames) {
        error = "cannot write " + wav.output.path + ": less sound than its header announces";
        abandonWav(wav);
        return false;
    }
    FILE* f = static_cast<FILE*>(wav.file);
    // Cleared before closing, because the stream is gone even when fclose fails and must not be
    // closed again.
    wav.file = nullptr;
    // fclose flushes what is still buffered, so a full disk may show up only here. The commit
    // therefore has to wait for its result.
    if (std::fclose(f) != 0) {
        error = "cannot write " + wav.output.path + ": " + std::strerror(errno);
        abandonOutput(wav.output, PENDING_SOUND);
        return false;
    }
    return commitOutput(wav.output, PENDING_SOUND, error);
}

void abandonWav(WavWriter& wav) {
    if (wav.file) std::fclose(static_cast<FILE*>(wav.file));
    wav.file = nullptr;
    abandonOutput(wav.output, PENDING_SOUND);
}

CaptureProgress startProgress(int32_t totalFrames, int32_t stepMs) {
    const int64_t now = clockMs();
    // The last-shown time starts at now, so the first line appears no sooner than 250 ms into the
    // run.
    return {isatty(STDERR_FILENO) == 1, totalFrames, now, now, stepMs};
}

namespace {

void printProgress(const CaptureProgress& p, int32_t done, int64_t now, const char* end) {
    const int64_t elapsed = now - p.startMs;
    const double fps = elapsed > 0 ? done * 1000.0 / elapsed : 0.0;
    // Widened to 64 bits because done * 100 passes the 32-bit range above 21474836 frames. An
    // empty run counts as 100%.
    const int percent = p.total > 0 ? static_cast<int>(static_cast<int64_t>(done) * 100 / p.total) : 100;
    const double speed = fps * p.stepMs / 1000.0;  // show seconds per real second
    // With 500 of 2000 frames done in 10 s, fps is 50 and the remaining 1500 take 30 s, shown as
    // 0:30; at a 20 ms step the speed is 1.00x.
    const int left = fps > 0 ? static_cast<int>((p.total - done) / fps + 0.5) : 0;
    // Trailing spaces wipe the rest of a longer previous line.
    std::fprintf(stderr, "\rframe %d/%d (%d%%), %.0f frames/s (%.2fx), %d:%02d left   %s", static_cast<int>(done),
                 static_cast<int>(p.total), percent, fps, speed, left / 60, left % 60, end);
    std::fflush(stderr);
}

}  // namespace

void showProgress(CaptureProgress& progress, int32_t framesDone) {
    if (!progress.enabled) return;
    const int64_t now = clockMs();
    // Limits redrawing to about four times a second, however fast frames are made.
    if (now - progress.lastShownMs < 250) return;
    progress.lastShownMs = now;
    printProgress(progress, framesDone, now, "");
}

void finishProgress(CaptureProgress& progress, int32_t framesDone) {
    if (!progress.enabled) return;
    // Skips the 250 ms limit so that the final count is shown, and ends the line so later messages
    // start on a fresh one.
    printProgress(progress, framesDone, clockMs(), "\n");
}
