// Building the encoder's argument vector.
#include "tools/capture/encoder_command.h"

#include <numeric>

// Turns the settings of a video into the words of an ffmpeg command, and ffmpeg's replies into
// plain messages. The frame rate is 1000 / stepMs reduced by the common divisor: 20 ms gives 50,
// 30 ms gives 100/3, so no rounding builds up against the sound. The functions keep no state and
// touch no file; stepMs must be positive.
std::string frameRateText(int32_t stepMs) {
    const int32_t common = std::gcd(1000, stepMs);
    const std::string rate = std::to_string(1000 / common);
    return stepMs / common == 1 ? rate : rate + "/" + std::to_string(stepMs / common);
}

// A dot counts as an extension only after the name's first character: "out/show.mp4" becomes
// "out/.show.part.mp4", while "a.b/clip" becomes "a.b/.clip.part".
std::string videoTemporaryPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    const std::string stem = path.substr(nameStart, (hasExtension ? dot : path.size()) - nameStart);
    const std::string extension = hasExtension ? path.substr(dot) : "";
    return path.substr(0, nameStart) + "." + stem + ".part" + extension;
}

std::vector<std::string> encoderArguments(const EncoderSettings& s) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    // Order matters here: options before an -i describe that input, and those after the last one
    // the output. The -y lets ffmpeg overwrite a partial file that is already there.
    return {
        ENCODER_PROGRAM, "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size, "-framerate", frameRateText(s.stepMs),
        "-i", "pipe:0",
        "-f", "s16le", "-ar", std::to_string(s.sampleRate), "-ac", "2",
        "-i", "pipe:" + std::to_string(ENCODER_SOUND_FD),
        "-map", "0:v", "-map", "1:a",
        // Studio-range BT.709, said so in the stream, as players expect of HD video.
        "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
        "-c:v", "libx264", "-crf", "16",
        "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
        "-c:a", "aac", "-b:a", "192k",
        "-movflags", "+faststart",
        "file:" + s.outputPath,
    };
}

std::string encoderMessage(const std::string& line) {
    if (line.empty() || line[0] != '[') return line;
    const size_t close = line.find("] ");
    // Without the address mark inside the brackets the line stays whole, because the bracket may
    // belong to the message.
    if (close == std::string::npos || line.find(" @ 0x") > close) return line;
    return line.substr(close + 2);
}
