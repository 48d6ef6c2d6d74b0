// Generates the launcher icon from the show's own sunset picture.
//
// Usage: make-icon <output-folder> <size>...
// Writes <output-folder>/<size>/cathode-requiem.png for each size (16 to
// 512 pixels square): the embedded 256 x 256 sunset image, its RGB565
// colours widened to 8 bits, each icon pixel the average of the source area
// it covers (larger sizes repeat source pixels). Nothing else goes in, so
// the icon is the program's picture and no file from elsewhere.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <stb/stb_image_write.h>

#include "gfx2d/embedded_images.h"
#include "gfx2d/indexed_image.h"

namespace {


struct Rgb {
    int r, g, b;
};

// 5/6/5 bits widened by repeating their top bits, so that white stays 255.
Rgb widen(uint16_t c) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The size x size RGB icon: a box filter over the source, in sixteenths of
// a source pixel so that sizes that do not divide 256 come out even.
std::vector<uint8_t> scaledIcon(const std::vector<Rgb>& source, int size) {
    constexpr int SUB = 16;
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            long sum[3] = {0, 0, 0};
            long count = 0;
            const int y0 = y * IMAGE_SIZE * SUB / size, y1 = (y + 1) * IMAGE_SIZE * SUB / size;
            const int x0 = x * IMAGE_SIZE * SUB / size, x1 = (x + 1) * IMAGE_SIZE * SUB / size;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const Rgb& c = source[static_cast<size_t>(sy / SUB) * IMAGE_SIZE + sx / SUB];
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    ++count;
                }
            }
            uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 3];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icon <output-folder> <size>...\n");
        return 2;
    }
    const IndexedImage image = embeddedImage3();
    uint16_t palette[PALETTE_COLOURS];
    loadPalette(image.palette, palette);
    std::vector<Rgb> source(static_cast<size_t>(IMAGE_SIZE) * IMAGE_SIZE);
    for (size_t i = 0; i < source.size(); ++i) source[i] = widen(palette[image.pixels[i]]);

    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 512) {
            std::fprintf(stderr, "make-icon: size %s is not from 16 to 512\n", argv[i]);
            return 2;
        }
        const std::string sizeDir = dir + "/" + std::to_string(size);
        mkdir(sizeDir.c_str(), 0755);
        const std::string path = sizeDir + "/cathode-requiem.png";
        const std::vector<uint8_t> icon = scaledIcon(source, size);
        if (!stbi_write_png(path.c_str(), size, size, 3, icon.data(), size * 3)) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
