// Parsing and checks of the capture's command line.
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <cstring>

#include "core/show_duration.h"

// Turns the command line into a CaptureOptions and answers which frames to write and how many a
// show needs. Each value is checked as it is read; rules that join several options wait until the
// loop has ended, so the order of the options does not matter. The first error ends the parsing
// and comes back as a message with empty options. The frame list is stored sorted and without
// duplicates, which both the range check and frameSelected depend on.
const char* const CAPTURE_USAGE =
    "usage: cathode-capture [--video FILE [--size WxH] [--scale nearest|smooth] [--sound-offset MS]]\n"
    "                       [--raw DIR] [--png DIR [--jobs N]] [--wav FILE] [--sheet FILE]\n"
    "                       [--frames N] [--step MS] [--only K1,K2,...]\n"
    "The show drawn frame by frame on a simulated clock, written to files.\n"
    "  --video FILE  encode the show with its sound into FILE through ffmpeg\n"
    "                (H.264 and AAC; the container follows FILE's extension)\n"
    "  --size WxH    the video's picture size (default 1920x1080, even numbers);\n"
    "                the picture keeps its 16:9 shape, with black bars if needed\n"
    "  --scale MODE  nearest (default): crisp pixels; smooth: filtered as on screen\n"
    "  --sound-offset MS  music start after the first picture (default: as the\n"
    "                live demo, 514 ms after the show's clock starts)\n"
    "  --raw DIR     write each 400 x 227 frame buffer as DIR/frame_NNNNN.rgb565\n"
    "                (little-endian RGB565)\n"
    "  --png DIR     write each visible 400 x 225 picture as DIR/frame_NNNNN.png\n"
    "  --jobs N      PNG files encoded at once (default: one per processor)\n"
    "  --wav FILE    write the sound as played (44100 Hz, stereo, 16 bits)\n"
    "  --sheet FILE  write a PNG contact sheet: two pictures of each scene,\n"
    "                labelled with their show times\n"
    "  --frames N    draw frames 1..N (default: the whole show)\n"
    "  --step MS     show time between frames (default 20)\n"
    "  --only LIST   write only these frames (all frames are still drawn)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "A FILE that is a device or a FIFO is written into directly; a symbolic link\n"
    "is followed. A failure prints one line on standard error (exit status 1).\n";

const char* const CAPTURE_SHORT_USAGE =
    "usage: cathode-capture [--video FILE] [--png DIR] [--raw DIR] [--wav FILE] [--sheet FILE] [OPTION...]\n"
    "'cathode-capture --help' lists the options.\n";

namespace {

// Held in 64 bits, so a value one digit too long can be computed and compared before it is
// narrowed.
constexpr int64_t INT32_LIMIT = 2147483647;

// A plain positive decimal that fits in 31 bits.
bool parsePositive(const char* text, int32_t& out) {
    if (!text || !*text) return false;
    int64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Checked after each digit: v is at most 2147483647 before the next one, so v * 10 + 9
        // stays far inside 64 bits however long the text is.
        if (v > INT32_LIMIT) return false;
    }
    // Refuses 0 in any spelling, such as "000"; leading zeros before another digit pass, so "007"
    // is 7.
    if (v < 1) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Gives the frame numbers in rising order, each once: "3,1,3" becomes 1, 3. An empty item fails in
// parsePositive, so "1,,2" and "1," are refused. On failure `out` may hold the items read so far.
bool parseList(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int32_t k;
        if (!parsePositive(item.c_str(), k)) return false;
        out.push_back(k);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Sorting has to come first, since std::unique drops only neighbours that are equal.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// A decimal with an optional minus sign, |v| <= limit.
bool parseSigned(const char* text, int32_t limit, int32_t& out) {
    // Unlike parsePositive this reads the text at once, so it must not be null. A lone "-" and a
    // leading "+" are refused.
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    if (!*digits) return false;
    int64_t v = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > limit) return false;
    }
    out = static_cast<int32_t>(negative ? -v : v);
    return true;
}

// WxH with both sides even and in [MIN_VIDEO_SIDE, MAX_VIDEO_SIDE]: the
// encoder's 4:2:0 colour planes need even sides.
bool parseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int32_t w, h;
    // The split is at the first 'x'; in "640x480x2" the rest is "480x2", which fails on its own
    // 'x'.
    if (!parsePositive(text.substr(0, x).c_str(), w) || !parsePositive(text.substr(x + 1).c_str(), h)) return false;
    for (int32_t side : {w, h}) {
        if (side < MIN_VIDEO_SIDE || side > MAX_VIDEO_SIDE || side % 2 != 0) return false;
    }
    // Written only once both sides have passed, so a refused size leaves the caller's values
    // alone.
    width = w;
    height = h;
    return true;
}

CaptureOptionsResult failure(const std::string& error) { return {false, error, {}}; }

}  // namespace

CaptureOptionsResult parseCaptureOptions(int argc, const char* const* argv) {
    CaptureOptions o;
    // Needed because the options already hold a default size and scale: giving the default value
    // without --video is still an error.
    bool sizeGiven = false;
    bool scaleGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after --help and --version, so a bad option later on the line still
            // fails.
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        // A new option with a value needs its name here and a branch of its own below; without the
        // branch it would be read as --only.
        const bool takesValue = name == "--raw" || name == "--png" || name == "--wav" || name == "--video" ||
                                name == "--sheet" ||
                                name == "--frames" || name == "--step" || name == "--only" || name == "--size" ||
                                name == "--scale" || name == "--sound-offset" || name == "--jobs";
        if (!takesValue) return failure("unknown option '" + name + "'");
        if (i + 1 >= argc) return failure("option " + name + " needs a value");
        // Taken as the value whatever it looks like: in "--wav --png" the path is "--png". An
        // option given twice keeps its last value.
        const char* value = argv[++i];
        if (name == "--raw" || name == "--png" || name == "--wav" || name == "--video" || name == "--sheet") {
            // An empty path would look like an option not given in the checks after the loop.
            if (!*value) return failure("option " + name + " needs a non-empty path");
            (name == "--raw"     ? o.rawDir
             : name == "--png"   ? o.pngDir
             : name == "--wav"   ? o.wavPath
             : name == "--sheet" ? o.sheetPath
                                 : o.videoPath) = value;
        } else if (name == "--size") {
            if (!parseSize(value, o.videoWidth, o.videoHeight)) {
                return failure("--size needs WIDTHxHEIGHT in even numbers from 16 to 8192, not '" + std::string(value) + "'");
            }
            sizeGiven = true;
        } else if (name == "--scale") {
            const std::string mode = value;
            if (mode != "nearest" && mode != "smooth") return failure("--scale needs nearest or smooth, not '" + mode + "'");
            o.scale = mode == "nearest" ? VideoScale::Nearest : VideoScale::Smooth;
            scaleGiven = true;
        } else if (name == "--sound-offset") {
            if (!parseSigned(value, MAX_SOUND_OFFSET_MS, o.soundOffsetMs)) {
                return failure("--sound-offset needs whole milliseconds from -60000 to 60000, not '" + std::string(value) + "'");
            }
            o.soundOffsetGiven = true;
        } else if (name == "--jobs") {
            // The limit is tested only after a successful parse, when pngJobs has been set.
            if (!parsePositive(value, o.pngJobs) || o.pngJobs > MAX_PNG_JOBS) {
                return failure("--jobs needs a whole number from 1 to 64, not '" + std::string(value) + "'");
            }
        } else if (name == "--frames") {
            if (!parsePositive(value, o.frames)) return failure("--frames needs a whole number of at least 1, not '" + std::string(value) + "'");
        } else if (name == "--step") {
            if (!parsePositive(value, o.stepMs)) return failure("--step needs a whole number of milliseconds of at least 1, not '" + std::string(value) + "'");
        } else {
            if (!parseList(value, o.only)) return failure("--only needs frame numbers of at least 1 separated by commas, not '" + std::string(value) + "'");
        }
    }
    // At the default step of 20, 107374182 frames end at 2147483640 and pass; one more gives
    // 2147483660 and fails. The product is formed in 64 bits, as it could overflow 32.
    if (o.frames > 0 && static_cast<int64_t>(o.frames) * o.stepMs > INT32_LIMIT) {
        return failure("--frames x --step goes beyond the 32-bit show clock");
    }
    // The list is sorted, so its last entry is the largest and the only one to compare.
    if (o.frames > 0 && !o.only.empty() && o.only.back() > o.frames) {
        return failure("--only asks for frame " + std::to_string(o.only.back()) + " beyond --frames " + std::to_string(o.frames));
    }
    if (o.videoPath.empty()) {
        if (sizeGiven || scaleGiven || o.soundOffsetGiven) {
            // With several of these given, the message names one, in the order size, scale, sound
            // offset.
            return failure(std::string(sizeGiven ? "--size" : scaleGiven ? "--scale" : "--sound-offset") +
                           " applies to --video only");
        }
    } else if (!o.only.empty()) {
        return failure("--only cannot be used with --video, which takes every frame");
    }
    if (o.pngJobs > 0 && o.pngDir.empty()) return failure("--jobs applies to --png only");
    const bool writesSomething = !o.rawDir.empty() || !o.pngDir.empty() || !o.wavPath.empty() ||
                                 !o.videoPath.empty() || !o.sheetPath.empty();
    // --help or --version may stand alone, but the checks above still apply to them.
    if (!writesSomething && !o.help && !o.version) {
        return failure("nothing to write: give --video, --png, --raw, --wav or --sheet");
    }
    return {true, "", o};
}

// An empty list selects every frame; otherwise the binary search relies on the order parseList
// leaves.
bool frameSelected(const CaptureOptions& options, int32_t k) {
    if (options.only.empty()) return true;
    return std::binary_search(options.only.begin(), options.only.end(), k);
}

int32_t framesForDuration(int32_t durationMs, int32_t stepMs) {
    // Keeps a zero step out of the division below and a negative one out of the loop.
    if (stepMs <= 0) return 0;
    // Frame k is drawn at k * stepMs; no frame before durationMs / stepMs can
    // end the show, and one of the next two does.
    int64_t k = durationMs > 0 ? durationMs / stepMs : 0;
    while (!showIsOver(k * stepMs, durationMs)) ++k;
    // The count is also the number of the first frame at which showIsOver holds. For 5000 ms at
    // step 20 the search starts at 250, not at 0.
    return static_cast<int32_t>(k);
}
