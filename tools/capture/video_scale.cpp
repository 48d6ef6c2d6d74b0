// Enlarging the picture for the video: integer repetition and linear filtering.
#include "tools/capture/video_scale.h"

#include <algorithm>

// Fits the picture into the frame, works out once which source pixels each output column and row
// blends, then applies those tables to every frame in integer arithmetic. makeVideoScaler calls
// fitPicture and axisTaps and sizes the intermediate buffer; scaleToVideoFrame filters across into
// that buffer and then down into the frame. Comparing cross products avoids fractions: a 400 x 225
// picture in a 1024 x 768 frame gives 230400 against 307200, so it becomes 1024 x 576 with y = 96.
PictureRect fitPicture(int32_t frameWidth, int32_t frameHeight, int32_t pictureWidth, int32_t pictureHeight) {
    const int64_t wide = static_cast<int64_t>(frameWidth) * pictureHeight;
    const int64_t tall = static_cast<int64_t>(frameHeight) * pictureWidth;
    PictureRect r;
    if (wide >= tall) {  // bars left and right (or none)
        r.height = frameHeight;
        r.width = static_cast<int32_t>((tall + pictureHeight / 2) / pictureHeight);
    } else {  // bars above and below
        r.width = frameWidth;
        r.height = static_cast<int32_t>((wide + pictureWidth / 2) / pictureWidth);
    }
    r.x = (frameWidth - r.width) / 2;
    r.y = (frameHeight - r.height) / 2;
    return r;
}

std::vector<AxisTap> axisTaps(int32_t srcSize, int32_t factor, int32_t dstSize) {
    // Output coordinate i samples the enlarged source at
    // (i + 1/2) * enlarged / dstSize - 1/2, kept as the fraction num / den.
    const int64_t enlarged = static_cast<int64_t>(srcSize) * factor;
    const int64_t den = 2 * static_cast<int64_t>(dstSize);
    std::vector<AxisTap> taps(static_cast<size_t>(dstSize));
    for (int32_t i = 0; i < dstSize; ++i) {
        const int64_t num = (2 * static_cast<int64_t>(i) + 1) * enlarged - dstSize;
        int64_t t = 0;
        int64_t weight = 0;
        // Coordinates left of the first texel centre keep t and weight at 0, which clamps them to
        // the edge.
        if (num > 0) {
            t = num / den;
            // The remainder is rounded to 1/256. For 400 source pixels, factor 1 and 800 outputs,
            // i = 1 gives num 400 over den 1600, so t = 0 and weight = 64.
            weight = ((num - t * den) * 256 + den / 2) / den;
            // A remainder that rounds up to a whole step moves on to the next texel, keeping the
            // weight within 0..255.
            if (weight == 256) {
                ++t;
                weight = 0;
            }
        }
        t = std::min(t, enlarged - 1);
        const int64_t next = std::min(t + 1, enlarged - 1);
        AxisTap& tap = taps[static_cast<size_t>(i)];
        // Dividing by the factor maps an enlarged texel back to the source pixel it repeats. When
        // both neighbours repeat the same pixel there is nothing to blend, so the weight is
        // dropped.
        tap.first = static_cast<int32_t>(t / factor);
        tap.second = static_cast<int32_t>(next / factor);
        tap.weight = tap.first == tap.second ? 0 : static_cast<int32_t>(weight);
        if (tap.weight == 0) tap.second = tap.first;
    }
    return taps;
}

VideoScaler makeVideoScaler(int32_t frameWidth, int32_t frameHeight, int32_t sourceWidth, int32_t sourceRows,
                            VideoScale mode) {
    VideoScaler s;
    s.frameWidth = frameWidth;
    s.frameHeight = frameHeight;
    s.picture = fitPicture(frameWidth, frameHeight, sourceWidth, sourceRows);
    s.sourceWidth = sourceWidth;
    s.sourceRows = sourceRows;
    // In a 1280 x 720 frame a 400 x 225 source gets factor 3 on both axes, and the 1200 repeated
    // columns are then filtered to 1280. The lower bound of 1 covers a picture smaller than its
    // source, where 0 would make axisTaps divide by zero.
    const int32_t factor = mode == VideoScale::Smooth
                               ? 1
                               : std::max(1, std::min(s.picture.width / sourceWidth, s.picture.height / sourceRows));
    s.columns = axisTaps(sourceWidth, factor, s.picture.width);
    s.rows = axisTaps(sourceRows, factor, s.picture.height);
    s.widened.assign(static_cast<size_t>(sourceRows) * s.picture.width * 3, 0);
    return s;
}

// The intermediate rows live in the scaler, so one scaler must not serve two threads at the same
// time.
void scaleToVideoFrame(VideoScaler& s, const uint32_t* source, int32_t sourceStride, uint8_t* frame) {
    // Across first, once per source row, then down for each output row.
    const int32_t width = s.picture.width;
    for (int32_t y = 0; y < s.sourceRows; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(source + static_cast<int64_t>(y) * sourceStride);
        uint16_t* out = &s.widened[static_cast<size_t>(y) * width * 3];
        for (int32_t x = 0; x < width; ++x) {
            const AxisTap& t = s.columns[static_cast<size_t>(x)];
            const uint8_t* a = row + 4 * t.first;
            const uint8_t* b = row + 4 * t.second;
            for (int c = 0; c < 3; ++c) {
                // The weights sum to 256, so the largest value is 255 * 256 = 65280, which fits 16
                // bits; rounding waits until the second pass.
                out[3 * x + c] = static_cast<uint16_t>(a[c] * (256 - t.weight) + b[c] * t.weight);
            }
        }
    }
    for (int32_t y = 0; y < s.picture.height; ++y) {
        const AxisTap& t = s.rows[static_cast<size_t>(y)];
        const uint16_t* a = &s.widened[static_cast<size_t>(t.first) * width * 3];
        const uint16_t* b = &s.widened[static_cast<size_t>(t.second) * width * 3];
        // Frame rows are packed without padding, and the offset skips the bars above and to the
        // left.
        uint8_t* out = frame + (static_cast<int64_t>(s.picture.y + y) * s.frameWidth + s.picture.x) * 3;
        const uint32_t wa = static_cast<uint32_t>(256 - t.weight);
        const uint32_t wb = static_cast<uint32_t>(t.weight);
        for (int32_t i = 0; i < width * 3; ++i) {
            // Both passes scale by 256, hence the shift by 16 with half of 65536 added to round.
            // Full white gives 65280 * 256 + 32768, which shifts down to 255, so no clamp is
            // needed.
            out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 32768) >> 16);
        }
    }
}
