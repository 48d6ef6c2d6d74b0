// Generates the show's palette images, the warp map and the wall tile.
//
// Usage: make-images <output-folder>
// Writes image1.idx/.pal, image2.idx/.pal, image3.idx/.pal (256 x 256 palette
// indices and 256 big-endian RGB565 colours each), warpmap.bin (400 x 225
// little-endian uint16 addresses into a 256 x 256 image) and tile.bin
// (32 x 32 bytes).
//
// The output must be identical on every machine (a test compares it with the
// committed files, also on ARM). The program therefore uses doubles only with
// + - * / and sqrt, which are exactly rounded everywhere, builds its own
// arctangent and sine from those, and is compiled without contraction into
// fused multiply-adds (tools/CMakeLists.txt). Randomness is an integer hash.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/exact_math.h"
#include "tools/write_file.h"

namespace {

using exact::floorOf;
using exact::fract;
using exact::PI;

constexpr int SIZE = 256;
constexpr int IMAGE_BYTES = SIZE * SIZE;
constexpr int WARP_WIDTH = 400;
constexpr int WARP_HEIGHT = 225;
constexpr int TILE_SIZE = 32;

// ---------------------------------------------------------------------------
// Arithmetic helpers.

double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double smoothstep(double e0, double e1, double x) {
    double t = clampUnit((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}
double powInt(double x, int n) {
    double r = 1.0;
    while (n > 0) {
        if (n & 1) r *= x;
        x *= x;
        n >>= 1;
    }
    return r;
}

// Arctangent: two argument halvings (atan z = 2 atan(z / (1 + sqrt(1 + z^2))))
// bring |z| below 0.2, where a short odd series is exact to double rounding
// noise; larger arguments use atan z = pi/2 - atan(1/z).
double arctan(double z) {
    bool invert = z > 1.0 || z < -1.0;
    if (invert) z = 1.0 / z;
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    double z2 = z * z, term = z, sum = 0.0;
    for (int k = 0; k < 12; ++k) {
        sum += term / (2 * k + 1);
        term *= -z2;
    }
    sum *= 4.0;
    if (invert) sum = (z > 0.0 ? PI / 2.0 : -PI / 2.0) - sum;
    return sum;
}

// Angle of (x, y) in turns, 0 <= a < 1, counter-clockwise from +x.
double angleTurns(double x, double y) {
    double a;
    if (x == 0.0 && y == 0.0) return 0.0;
    if (x > 0.0) a = arctan(y / x);
    else if (x < 0.0) a = arctan(y / x) + (y >= 0.0 ? PI : -PI);
    else a = y > 0.0 ? PI / 2.0 : -PI / 2.0;
    double t = a / (2.0 * PI);
    return t < 0.0 ? t + 1.0 : (t >= 1.0 ? t - 1.0 : t);
}

double sineTurns(double turns) { return exact::sineTurns(turns, 21); }

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
double hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<double>(hash3(x, y, seed) >> 8) / 16777216.0;
}

// Smooth value noise on a lattice of the given period (tiles with it), 0..1.
double valueNoise(double x, double y, int period, uint32_t seed) {
    double fx = floorOf(x), fy = floorOf(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    auto at = [&](int cx, int cy) {
        cx = ((cx % period) + period) % period;
        cy = ((cy % period) + period) % period;
        return hashUnit(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
    };
    double a = lerp(at(ix, iy), at(ix + 1, iy), tx);
    double b = lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx);
    return lerp(a, b, ty);
}

// Sum of octaves of value noise over a 256-texel tile, 0..1.
double tiledFbm(double x, double y, int basePeriod, int octaves, uint32_t seed) {
    double sum = 0.0, amp = 0.5, norm = 0.0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        double scale = static_cast<double>(period) / SIZE;
        sum += amp * valueNoise(x * scale, y * scale, period, seed + static_cast<uint32_t>(o));
        norm += amp;
        amp *= 0.5;
        period *= 2;
    }
    return sum / norm;
}

// ---------------------------------------------------------------------------
// Palettes: piecewise-linear runs between 8-bit RGB control colours.

struct Rgb {
    double r, g, b;
};
struct ControlColour {
    int index;
    Rgb colour;
};

struct Palette {
    uint16_t colours[256];
};

uint16_t toRgb565(Rgb c) {
    int r = exact::roundHalfAway(clampUnit(c.r / 255.0) * 31.0);
    int g = exact::roundHalfAway(clampUnit(c.g / 255.0) * 63.0);
    int b = exact::roundHalfAway(clampUnit(c.b / 255.0) * 31.0);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Fills entries from the first to the last control index, interpolating.
template <size_t N>
void paintRun(Palette& p, const ControlColour (&controls)[N]) {
    for (size_t k = 0; k + 1 < N; ++k) {
        const ControlColour& a = controls[k];
        const ControlColour& b = controls[k + 1];
        for (int i = a.index; i <= b.index; ++i) {
            double t = b.index == a.index ? 0.0 : static_cast<double>(i - a.index) / (b.index - a.index);
            p.colours[i] = toRgb565({lerp(a.colour.r, b.colour.r, t), lerp(a.colour.g, b.colour.g, t),
                                     lerp(a.colour.b, b.colour.b, t)});
        }
    }
}

struct Image {
    uint8_t pixels[IMAGE_BYTES];
    Palette palette;
};

uint8_t level(double v, int first, int count) {
    return static_cast<uint8_t>(first + exact::roundHalfAway(clampUnit(v) * (count - 1)));
}

// ---------------------------------------------------------------------------
// Image 1: a sphere map of a soft studio. Texel (s, t) is the picture of a
// mirror sphere for the normal n with n.x / 256 = (s - 129) / 128 (toward
// screen left) and n.y / 256 = (t - 129) / 128 (up), which is how the mesh
// renderer addresses it. The index is the brightness (the palette runs from
// dark to bright), because the warp effect adds a brightness bias to it.
// Outside the sphere's disc the picture is mirrored back across the rim, so
// that it continues smoothly across the image's wrapping edges.

struct Vec {
    double x, y, z;
};
Vec normalised(Vec v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Soft-edged rectangular light seen in direction dir, half sizes in the plane
// one unit along dir.
double areaLight(Vec r, Vec dir, double halfW, double halfH, double soft) {
    double d = dot(r, dir);
    if (d <= 0.05) return 0.0;
    Vec side = normalised(cross(dir, {0.0, 1.0, 0.0}));
    Vec up = cross(side, dir);
    double a = dot(r, side) / d, b = dot(r, up) / d;
    double ax = a < 0.0 ? -a : a, by = b < 0.0 ? -b : b;
    return smoothstep(halfW + soft, halfW - soft, ax) * smoothstep(halfH + soft, halfH - soft, by);
}

// Brightness 0..1 of the studio seen in direction r (x right, y up, z toward
// the viewer).
double studio(Vec r) {
    double base;
    if (r.y >= 0.0) base = 0.36 + 0.30 * r.y;                          // ceiling, brighter upward
    else base = 0.10 + 0.20 * powInt(1.0 + r.y, 2);                     // floor, darker downward
    base += 0.16 / (1.0 + (r.y / 0.05) * (r.y / 0.05));                 // glow along the horizon
    double floorRings = r.y < -0.05 ? 0.5 + 0.5 * sineTurns(2.5 / (-r.y + 0.15)) : 0.5;
    base += r.y < 0.0 ? 0.05 * (floorRings - 0.5) * smoothstep(0.0, -0.3, r.y) : 0.0;
    double key = areaLight(r, normalised({-0.55, 0.55, 0.62}), 0.42, 0.26, 0.10);
    double strip = areaLight(r, normalised({0.95, 0.12, -0.15}), 0.07, 0.75, 0.05);
    double fill = areaLight(r, normalised({-0.35, -0.05, 0.95}), 0.9, 0.10, 0.12);
    double sun = powInt(clampUnit(dot(r, normalised({0.25, 0.80, 0.45}))), 256);
    double b = base + 0.55 * key + 0.45 * strip + 0.12 * fill + 0.35 * sun;
    // Behind the viewer the studio fades into a dark wall: the sphere's rim.
    double behind = smoothstep(-0.55, -0.98, r.z);
    return lerp(b, 0.16, behind);
}

void makeImage1(Image& img) {
    for (int t = 0; t < SIZE; ++t) {
        for (int s = 0; s < SIZE; ++s) {
            double nl = (s - 129) / 128.0;  // toward screen left
            double nu = (t - 129) / 128.0;  // up
            double rho = std::sqrt(nl * nl + nu * nu);
            if (rho > 1.0) {  // mirror back across the rim
                double m = (2.0 - rho) / rho;
                nl *= m;
                nu *= m;
            }
            double nz2 = 1.0 - nl * nl - nu * nu;
            double nz = nz2 > 0.0 ? std::sqrt(nz2) : 0.0;
            Vec n{-nl, nu, nz};
            // Mirror reflection of the view ray (0, 0, -1).
            Vec r{2.0 * nz * n.x, 2.0 * nz * n.y, 2.0 * nz * nz - 1.0};
            double b = studio(r);
            // Slight darkening toward the rim rounds the sphere off.
            b *= 0.82 + 0.18 * nz;
            img.pixels[t * SIZE + s] = level(b, 0, 256);
        }
    }
    paintRun(img.palette, {{0, {3, 3, 12}},
                           {48, {14, 22, 58}},
                           {100, {36, 66, 122}},
                           {150, {78, 124, 176}},
                           {196, {146, 190, 220}},
                           {232, {214, 232, 244}},
                           {255, {255, 250, 244}}});
}

// ---------------------------------------------------------------------------
// Image 2: hull plating for the textured objects, seamless in both
// directions. Bricked panels with grooves, bevels, rivets, grain and a few
// glowing vents. Four 64-entry ramps: steel, copper, teal and violet glow.

enum Ramp2 { STEEL = 0, COPPER = 1, TEAL = 2, GLOW = 3 };

void makeImage2(Image& img) {
    constexpr int PANEL_W = 64, PANEL_H = 32;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int row = y / PANEL_H;
            int shifted = (x + (row & 1) * (PANEL_W / 2)) & (SIZE - 1);
            int col = shifted / PANEL_W;
            int u = shifted % PANEL_W, v = y % PANEL_H;
            uint32_t id = hash3(static_cast<uint32_t>(col), static_cast<uint32_t>(row), 77);
            int ramp = (id % 7 == 0) ? COPPER : ((id % 7 == 3) ? TEAL : STEEL);
            double grain = tiledFbm(x, y * 0.25, 32, 3, 11);  // streaks along x
            double blotch = tiledFbm(x, y, 8, 3, 23);
            double lvl = 0.45 + 0.18 * (grain - 0.5) + 0.22 * (blotch - 0.5);
            // Bevel: 3-pixel rim, lit from the top left.
            int edgeL = u, edgeR = PANEL_W - 1 - u, edgeT = v, edgeB = PANEL_H - 1 - v;
            if (edgeT < 3 || edgeL < 3) lvl += 0.22;
            if (edgeB < 3 || edgeR < 3) lvl -= 0.20;
            // Groove between panels.
            if (edgeT == 0 || edgeL == 0) lvl = 0.06;
            // Rivets near the corners: a lit dome with a shadow.
            for (int k = 0; k < 4; ++k) {
                double cx = (k & 1) ? PANEL_W - 6.5 : 5.5, cy = (k & 2) ? PANEL_H - 6.5 : 5.5;
                double dx = u - cx, dy = v - cy, d2 = dx * dx + dy * dy;
                if (d2 < 6.25) lvl = 0.55 + 0.35 * clampUnit((-dx - dy) / 3.5 + 0.3);
                else if (d2 < 9.0 && dx + dy > 0) lvl -= 0.15;
            }
            // Vents: some panels carry three glowing slots.
            bool vents = (id >> 8) % 5 == 1;
            if (vents && u >= 14 && u < 50 && v >= 9 && v < 23 && (v - 9) % 5 < 3) {
                ramp = GLOW;
                double mid = 1.0 - ((v - 9) % 5 == 1 ? 0.0 : 0.35);
                double along = 1.0 - 0.6 * ((u - 32) * (u - 32)) / 324.0;
                lvl = 0.35 + 0.6 * mid * along;
            }
            // A scratch here and there.
            uint32_t sh = hash3(static_cast<uint32_t>(x / 16), static_cast<uint32_t>(y), 91);
            if (ramp != GLOW && sh % 97 == 0) lvl += 0.12;
            img.pixels[y * SIZE + x] = static_cast<uint8_t>(ramp * 64 + exact::roundHalfAway(clampUnit(lvl) * 63.0));
        }
    }
    paintRun(img.palette, {{0, {8, 10, 14}}, {30, {70, 78, 92}}, {52, {170, 180, 194}}, {63, {240, 246, 255}}});
    paintRun(img.palette, {{64, {18, 7, 3}}, {94, {140, 66, 28}}, {116, {232, 150, 80}}, {127, {255, 226, 170}}});
    paintRun(img.palette, {{128, {2, 16, 18}}, {158, {18, 112, 112}}, {180, {90, 210, 196}}, {191, {210, 255, 244}}});
    paintRun(img.palette, {{192, {22, 4, 28}}, {222, {150, 36, 170}}, {244, {255, 120, 240}}, {255, {255, 230, 255}}});
}

// ---------------------------------------------------------------------------
// Image 3: a sunset over a grid plain behind a mountain range. Palette:
// 0..95 sky, 96..143 sun, 144..175 mountains, 176..223 plain and grid,
// 224..255 stars.

void makeImage3(Image& img) {
    constexpr int HORIZON = 158;
    constexpr double SUN_X = 128.0, SUN_Y = 106.0, SUN_R = 58.0;
    // Mountain ridge: two octaves of a 1D midpoint-style noise.
    double ridge[SIZE];
    for (int x = 0; x < SIZE; ++x) {
        double n = 0.6 * valueNoise(x / 32.0, 0.5, 8, 5) + 0.3 * valueNoise(x / 12.0, 3.5, 64, 6) +
                   0.1 * valueNoise(x / 4.0, 7.5, 64, 7);
        double valley = 1.0 - 0.6 * smoothstep(70.0, 0.0, x < 128 ? 128.0 - x : x - 128.0);
        ridge[x] = HORIZON - 6.0 - 52.0 * n * valley;
    }
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            uint8_t idx;
            if (y < HORIZON) {
                double sky = clampUnit(static_cast<double>(y) / HORIZON);
                idx = level(sky * sky * 0.35 + sky * 0.65, 0, 96);
                uint32_t h = hash3(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3);
                if (y < 90 && h % 211 == 0) idx = level(0.4 + 0.6 * hashUnit(x, y, 4) * (1.0 - y / 90.0), 224, 32);
                double dx = x - SUN_X, dy = y - SUN_Y;
                if (dx * dx + dy * dy < SUN_R * SUN_R) {
                    double tsun = (y - (SUN_Y - SUN_R)) / (2.0 * SUN_R);  // 0 top .. 1 bottom
                    // Cut-out bands, thicker toward the horizon.
                    double band = (y - SUN_Y) / SUN_R;                     // -1..1
                    bool gap = band > -0.2 && fract((y - SUN_Y) / 8.0) < 0.1 + 0.4 * (band + 0.2);
                    if (!gap) idx = level(1.0 - tsun, 96, 48);
                }
                if (y >= ridge[x]) {
                    double depth = clampUnit((y - ridge[x]) / 40.0);
                    double lit = y - ridge[x] < 1.5 ? 0.9 : 0.45 - 0.4 * depth;
                    lit += 0.08 * (valueNoise(x / 6.0, y / 6.0, 64, 8) - 0.5);
                    idx = level(lit, 144, 32);
                }
            } else {
                double h = y - HORIZON + 1.0;                  // 1..98 rows below the horizon
                double zw = 420.0 / h;                         // distance along the plain
                double xw = (x - 127.5) * zw / 64.0;           // position across it
                double along = fract(zw / 6.0 - 0.25);
                double across = fract(xw / 2.0 + 0.5);
                double widthZ = 0.045 * h / 40.0 + 0.02, widthX = 0.02 + 0.03 * h / 98.0;
                double lineZ = smoothstep(widthZ, 0.0, along < 0.5 ? along : 1.0 - along);
                double lineX = smoothstep(widthX, 0.0, across < 0.5 ? across : 1.0 - across);
                double haze = smoothstep(40.0, 0.0, h);
                double glow = lineZ > lineX ? lineZ : lineX;
                glow = glow * (1.0 - 0.8 * haze) + 0.3 * haze;
                // Reflection of the sun on the plain.
                double rx = (x - SUN_X) / (SUN_R * (0.6 + h / 200.0));
                double reflect = h < 60 && rx > -1.0 && rx < 1.0 ? (1.0 - rx * rx) * smoothstep(60.0, 0.0, h) : 0.0;
                double v = 0.12 + 0.8 * glow + 0.25 * reflect;
                idx = level(v, 176, 48);
            }
            img.pixels[y * SIZE + x] = idx;
        }
    }
    paintRun(img.palette, {{0, {10, 4, 36}}, {40, {62, 16, 96}}, {70, {170, 40, 120}}, {95, {255, 120, 80}}});
    paintRun(img.palette, {{96, {255, 60, 120}}, {120, {255, 140, 60}}, {143, {255, 240, 120}}});
    paintRun(img.palette, {{144, {8, 2, 20}}, {160, {40, 14, 70}}, {170, {110, 40, 140}}, {175, {255, 130, 200}}});
    paintRun(img.palette, {{176, {6, 2, 18}}, {190, {40, 8, 70}}, {206, {200, 40, 200}}, {223, {120, 250, 255}}});
    paintRun(img.palette, {{224, {90, 90, 140}}, {255, {255, 255, 255}}});
}

// ---------------------------------------------------------------------------
// Warp map: a swirling tunnel. Screen angle goes round the image columns
// (one turn = 256 columns), inverse distance goes down the rows with a twist
// added to the angle. Rows wrap modulo 255 so every address stays at or below
// 254 * 256 + 255 and a scroll of up to 255 bytes stays inside the image.
// Image 1 continues across its wrapping edges, so the picture is continuous
// everywhere except at the centre, where the rows crowd together; the centre
// radius is clamped to keep that spot calm.

void makeWarpMap(std::vector<uint16_t>& map) {
    map.assign(WARP_WIDTH * WARP_HEIGHT, 0);
    const double cx = (WARP_WIDTH - 1) / 2.0, cy = (WARP_HEIGHT - 1) / 2.0;
    for (int y = 0; y < WARP_HEIGHT; ++y) {
        for (int x = 0; x < WARP_WIDTH; ++x) {
            double dx = x - cx, dy = (y - cy) * 1.15;  // slightly oval, like a wide screen tube
            double dist = std::sqrt(dx * dx + dy * dy);
            if (dist < 9.0) dist = 9.0;
            double depth = 6400.0 / dist + 100.0;          // texel rows along the tunnel
            double around = angleTurns(dx, -dy) * 256.0 + depth * 0.35;
            int row = static_cast<int>(floorOf(depth)) % 255;
            int col = static_cast<int>(floorOf(around)) & 255;
            map[y * WARP_WIDTH + x] = static_cast<uint16_t>(row * 256 + col);
        }
    }
}

// ---------------------------------------------------------------------------
// Tile of the scene-3 tunnel walls: the left half of a 64 x 32 brick (the
// precalculation mirrors it left to right and lays the bricks in a bond).
// The walls only tell 16 levels apart: level L is stored as byte
// (L + 254) mod 256, so level 0 is byte 254, level 1 byte 255 and levels
// 2..15 the bytes 0..13 (the offset of 2 and the factor 16 then spread them
// over 0..240, and 15 comes out as 240).

void makeTile(uint8_t* tile) {
    for (int r = 0; r < TILE_SIZE; ++r) {
        for (int i = 0; i < TILE_SIZE; ++i) {
            // Distance to the brick's edges: top and bottom rows, and the left
            // end (the right end is the mirror image; column 31 is the middle).
            int toTop = r, toBottom = TILE_SIZE - 1 - r, toEnd = i;
            int lvl;
            if (toTop == 0 || toEnd == 0) lvl = 0;                     // mortar
            else if (toTop == 1 || toEnd == 1) lvl = 15;               // lit bevel
            else if (toBottom == 0) lvl = 2;                           // shadow bevel
            else if (toBottom == 1) lvl = 5;
            else {
                // Raised pillow: brighter toward the middle, with a recessed
                // round plate at the brick's centre (column 31 after mirroring).
                int e = toTop < toBottom ? toTop : toBottom;
                if (toEnd < e) e = toEnd;
                lvl = 8 + (e > 10 ? 4 : e * 4 / 10);
                int dx = 31 - i, dy = r - 16;
                int d2 = dx * dx + dy * dy;
                if (d2 <= 64) lvl = d2 >= 49 ? 3 : 7 + (d2 < 16 ? 3 : 0);
                else if (d2 <= 100 && dy < 0) lvl = 14;                // lit upper rim of the plate
                // Fine horizontal ridges on the pillow.
                else if ((r & 3) == 0) lvl -= 1;
            }
            tile[r * TILE_SIZE + i] = static_cast<uint8_t>((lvl + 254) & 255);
        }
    }
}

// ---------------------------------------------------------------------------

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (writeWholeFile(path, data, size)) return true;
    std::fprintf(stderr, "make-images: cannot write %s\n", path.c_str());
    return false;
}

bool writeImage(const std::string& dir, const char* name, const Image& img) {
    uint8_t pal[512];
    for (int i = 0; i < 256; ++i) {  // big-endian: high byte first
        pal[2 * i] = static_cast<uint8_t>(img.palette.colours[i] >> 8);
        pal[2 * i + 1] = static_cast<uint8_t>(img.palette.colours[i] & 255);
    }
    return writeFile(dir + "/" + name + ".idx", img.pixels, IMAGE_BYTES) &&
           writeFile(dir + "/" + name + ".pal", pal, sizeof pal);
}

Image images[3];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-images <output-folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    makeImage1(images[0]);
    makeImage2(images[1]);
    makeImage3(images[2]);

    std::vector<uint16_t> warp;
    makeWarpMap(warp);
    std::vector<uint8_t> warpBytes(warp.size() * 2);
    for (size_t i = 0; i < warp.size(); ++i) {  // little-endian
        warpBytes[2 * i] = static_cast<uint8_t>(warp[i] & 255);
        warpBytes[2 * i + 1] = static_cast<uint8_t>(warp[i] >> 8);
    }
    uint8_t tile[TILE_SIZE * TILE_SIZE];
    makeTile(tile);

    bool ok = writeImage(dir, "image1", images[0]) && writeImage(dir, "image2", images[1]) &&
              writeImage(dir, "image3", images[2]) &&
              writeFile(dir + "/warpmap.bin", warpBytes.data(), warpBytes.size()) &&
              writeFile(dir + "/tile.bin", tile, sizeof tile);
    return ok ? 0 : 1;
}
