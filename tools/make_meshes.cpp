// Generates the show's meshes and their texture-coordinate tables.
//
// Usage: make-meshes <output-folder>
// Writes mesh6.bin, mesh7.bin, mesh9.bin, mesh10.bin, mesh11.bin and
// mesh12.bin ("QZMESH3D" blobs, big-endian) and texcoords10.bin and
// texcoords11.bin (u, v of corners a, b, c per face, one byte each, v stored
// mirrored as the loader expects).
//
// Every face is wound so that (b - a) x (c - a) points out of its solid: the
// renderer draws a face when that normal faces the viewer (clockwise on
// screen). Closed parts are checked by their signed volume, open plates by
// their intended facing.
//
// The output must be identical on every machine (a test compares it with the
// committed files, also on ARM): doubles are used only with + - * / and sqrt,
// which are exactly rounded everywhere, the sine is a series of our own, and
// the program is compiled without fused multiply-adds (tools/CMakeLists.txt).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/mesh_format.h"
#include "tools/exact_math.h"
#include "tools/write_file.h"

namespace {

using exact::floorOf;
using exact::PI;

// ---------------------------------------------------------------------------
// Arithmetic.

double sinTurns(double turns) { return exact::sineTurns(turns, 21); }
double cosTurns(double turns) { return sinTurns(turns + 0.25); }

struct P3 {
    double x, y, z;
};
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(P3 a) { return std::sqrt(dot(a, a)); }
P3 normalized(P3 a) { return a * (1.0 / length(a)); }

// Triangle wave 0 -> 255 -> 0 over one period of `period` steps: texture
// coordinates that run around a closed loop without a jump.
int pingPong(int step, int period) {
    int s = step % period;
    int half = period / 2;
    int rise = s <= half ? s : period - s;
    return exact::roundHalfUp(255.0 * rise / half);
}

// ---------------------------------------------------------------------------
// Mesh under construction. Texture coordinates belong to the vertices: the
// loops that carry them use periods that divide the loop, so a vertex has the
// same coordinates seen from every face around it.

struct Face {
    int a, b, c;  // 0-based vertex indices
    int colour;
};

struct Part {
    int firstFace, endFace;
    bool closed;
    P3 facing;  // open parts: the direction their faces must look
};

struct Model {
    std::vector<P3> vertices;
    std::vector<int> u, v;  // texture coordinates per vertex, 0..255
    std::vector<Face> faces;
    std::vector<Part> parts;
    int partStart = 0;

    int vertex(P3 p, int tu = 0, int tv = 0) {
        vertices.push_back(p);
        u.push_back(tu);
        v.push_back(tv);
        return static_cast<int>(vertices.size()) - 1;
    }
    void face(int a, int b, int c, int colour) { faces.push_back({a, b, c, colour}); }
    // Quad a-b-c-d split along a-c.
    void quad(int a, int b, int c, int d, int colour) {
        face(a, b, c, colour);
        face(a, c, d, colour);
    }
    void beginPart() { partStart = static_cast<int>(faces.size()); }
    void endClosedPart() { parts.push_back({partStart, static_cast<int>(faces.size()), true, {0, 0, 0}}); }
    void endOpenPart(P3 facing) { parts.push_back({partStart, static_cast<int>(faces.size()), false, facing}); }
};

P3 faceCross(const Model& m, const Face& f) {
    return cross(m.vertices[f.b] - m.vertices[f.a], m.vertices[f.c] - m.vertices[f.a]);
}

void check(bool ok, const std::string& what);

// Every edge of a closed part must be used once in each direction, and no
// edge of an open part twice in the same direction: then the faces of a part
// agree on which side is out.
void checkEdges(const Model& m, const char* name) {
    for (const Part& p : m.parts) {
        std::vector<std::pair<int, int>> edges;
        for (int i = p.firstFace; i < p.endFace; ++i) {
            const Face& f = m.faces[i];
            edges.push_back({f.a, f.b});
            edges.push_back({f.b, f.c});
            edges.push_back({f.c, f.a});
        }
        std::sort(edges.begin(), edges.end());
        bool ok = std::adjacent_find(edges.begin(), edges.end()) == edges.end();
        if (p.closed)
            for (const auto& e : edges) ok = ok && std::binary_search(edges.begin(), edges.end(), std::make_pair(e.second, e.first));
        check(ok, std::string(name) + ": faces of a part disagree on their facing or leave a gap");
    }
}

// Turns every part outward: closed parts by the sign of their volume, open
// parts toward their facing direction.
void orientParts(Model& m) {
    for (const Part& p : m.parts) {
        double measure = 0.0;
        for (int i = p.firstFace; i < p.endFace; ++i) {
            const Face& f = m.faces[i];
            measure += p.closed ? dot(m.vertices[f.a], faceCross(m, f)) : dot(p.facing, faceCross(m, f));
        }
        if (measure < 0.0)
            for (int i = p.firstFace; i < p.endFace; ++i) {
                int t = m.faces[i].b;
                m.faces[i].b = m.faces[i].c;
                m.faces[i].c = t;
            }
    }
}

// Quad strips between rings of `around` vertices (vertex j of ring r is
// first[r] + j), wrapping around each ring and, when `wrapRings` is set, from
// the last ring back to the first; optional poles close the ends with fans.
// colourOf(strip, j) gives each quad's colour (strip -1 is the first pole's
// fan, strip = ring count - 1 the last pole's fan).
template <typename Colour>
void stitchRings(Model& m, const std::vector<int>& first, int around, bool wrapRings, int poleFirst,
                 int poleLast, Colour colourOf) {
    int rings = static_cast<int>(first.size());
    if (poleFirst >= 0)
        for (int j = 0; j < around; ++j)
            m.face(poleFirst, first[0] + j, first[0] + (j + 1) % around, colourOf(-1, j));
    int strips = wrapRings ? rings : rings - 1;
    for (int r = 0; r < strips; ++r) {
        int r2 = (r + 1) % rings;
        for (int j = 0; j < around; ++j) {
            int j2 = (j + 1) % around;
            m.quad(first[r] + j, first[r2] + j, first[r2] + j2, first[r] + j2, colourOf(r, j));
        }
    }
    if (poleLast >= 0) {
        int last = first[rings - 1];
        for (int j = 0; j < around; ++j)
            m.face(poleLast, last + (j + 1) % around, last + j, colourOf(rings - 1, j));
    }
}

// ---------------------------------------------------------------------------
// Checks and output.

bool failed = false;
void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "make-meshes: %s\n", what.c_str());
        failed = true;
    }
}

struct Expected {
    const char* name;
    int vertices, faces;
    int colourCount[4];  // faces of colour 0..3
};

// The loader computes face normals in 32 bits from the blob's coordinates and
// needs |(b - a) x (c - a)| below 2^18 for an exact length; `scale` is the
// factor the coordinates have when the show computes the normals that it uses.
void checkFaceSizes(const Model& m, const char* name, double scale) {
    double largest = 0.0;
    for (const Face& f : m.faces) {
        double n = length(faceCross(m, f)) * scale * scale;
        if (n > largest) largest = n;
    }
    check(largest < 240000.0, std::string(name) + ": a face is too large for exact normals");
}

void putU16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 255));
    out.push_back(static_cast<uint8_t>(v & 255));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeWholeFile(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> encodeBlob(const Model& m, const Expected& e) {
    int nv = static_cast<int>(m.vertices.size()), nf = static_cast<int>(m.faces.size());
    check(nv == e.vertices, std::string(e.name) + ": vertex count " + std::to_string(nv));
    check(nf == e.faces, std::string(e.name) + ": face count " + std::to_string(nf));
    int counts[8] = {0};
    for (const Face& f : m.faces) {
        check(f.colour >= 0 && f.colour < 4, std::string(e.name) + ": colour out of range");
        if (f.colour >= 0 && f.colour < 4) ++counts[f.colour];
        check(f.a != f.b && f.b != f.c && f.a != f.c, std::string(e.name) + ": degenerate face");
    }
    for (int c = 0; c < 4; ++c)
        check(counts[c] == e.colourCount[c],
              std::string(e.name) + ": colour " + std::to_string(c) + " count " + std::to_string(counts[c]));

    std::vector<uint8_t> out;
    for (int i = 0; i < MESH_MAGIC_BYTES; ++i) out.push_back(static_cast<uint8_t>(MESH_MAGIC[i]));
    int records = nv + 1;
    uint32_t vertexBytes = static_cast<uint32_t>(MESH_RECORD_BYTES * records);
    putU16(out, static_cast<int>(vertexBytes >> 16));
    putU16(out, static_cast<int>(vertexBytes & 0xFFFF));
    putU16(out, records);
    for (const P3& p : m.vertices) {
        double coords[3] = {p.x, p.y, p.z};
        for (double c : coords) {
            int i = exact::roundHalfUp(c);
            check(i >= -32768 && i <= 32767, std::string(e.name) + ": coordinate out of 16 bits");
            putU16(out, i & 0xFFFF);
        }
        putU16(out, 0);  // group
    }
    for (int i = 0; i < MESH_RECORD_BYTES / 2; ++i) putU16(out, 0);  // terminator record
    putU16(out, 0);
    check(out.size() == meshFaceCountAt(vertexBytes), std::string(e.name) + ": vertex block off its layout");
    putU16(out, nf);
    for (const Face& f : m.faces) {
        putU16(out, f.a);
        putU16(out, f.b);
        putU16(out, f.c);
        putU16(out, f.colour);
    }
    putU16(out, 0);
    return out;
}

// Six bytes per face; the loader mirrors v (stored byte t gives v = 256 - t).
std::vector<uint8_t> encodeTexCoords(const Model& m) {
    std::vector<uint8_t> out;
    for (const Face& f : m.faces) {
        int corners[3] = {f.a, f.b, f.c};
        for (int c : corners) {
            out.push_back(static_cast<uint8_t>(m.u[c]));
            out.push_back(static_cast<uint8_t>(mirroredTexCoord(m.v[c])));
        }
    }
    return out;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The meshes.

// Trefoil knot: a tube along the (2, 3) torus knot, 120 rings of 17 vertices.
// The tube's section has three soft ribs that twist twice per lobe, so the
// reflections run along it in spirals. Extent about 2030 units (the show
// scales it by 24/256).
Model buildKnot() {
    const int along = 120, around = 17;
    const double coreRadius = 1150.0, knotRadius = 500.0, tubeRadius = 330.0;
    Model m;
    m.beginPart();
    std::vector<int> first;
    for (int i = 0; i < along; ++i) {
        double t = static_cast<double>(i) / along;
        double cp = cosTurns(2 * t), sp = sinTurns(2 * t), cq = cosTurns(3 * t), sq = sinTurns(3 * t);
        double rad = coreRadius + knotRadius * cq;
        P3 centre{rad * cp, rad * sp, knotRadius * sq};
        P3 tangent = normalized(P3{-knotRadius * 3 * sq * cp - rad * 2 * sp,
                                   -knotRadius * 3 * sq * sp + rad * 2 * cp, knotRadius * 3 * cq});
        // Away from the core circle of the knot's torus, made square to the tangent.
        P3 outward{cq * cp, cq * sp, sq};
        P3 normal = normalized(outward - tangent * dot(outward, tangent));
        P3 binormal = cross(tangent, normal);
        first.push_back(static_cast<int>(m.vertices.size()));
        for (int j = 0; j < around; ++j) {
            double th = static_cast<double>(j) / around;
            double r = tubeRadius * (1.0 + 0.16 * cosTurns(3 * th + 6 * t));
            m.vertex(centre + normal * (r * cosTurns(th)) + binormal * (r * sinTurns(th)));
        }
    }
    stitchRings(m, first, around, true, -1, -1, [](int, int) { return 0; });
    m.endClosedPart();
    return m;
}

// Flower: a boss of 12 x 8 vertices with four slots running from pole to pole
// (colour 1) and nine cupped, slightly twisted petals of 12 x 9 vertices, each
// with a slit along its front (colour 2). The flower faces +z; radius about
// 5700 units (the show scales it by 9/256).
Model buildFlower() {
    Model m;
    m.beginPart();
    {
        const int around = 12, rings = 8;
        int top = m.vertex({0, 0, 800});
        std::vector<int> first;
        for (int r = 0; r < rings; ++r) {
            double polar = 0.5 * (r + 1) / (rings + 1);
            double ringRadius = 1000.0 * sinTurns(polar), z = 800.0 * cosTurns(polar);
            first.push_back(static_cast<int>(m.vertices.size()));
            for (int j = 0; j < around; ++j) {
                double a = static_cast<double>(j) / around;
                m.vertex({ringRadius * cosTurns(a), ringRadius * sinTurns(a), z});
            }
        }
        int bottom = m.vertex({0, 0, -800});
        stitchRings(m, first, around, false, top, bottom, [&](int strip, int j) {
            return strip >= 0 && strip < rings - 1 && j % 3 == 0 ? 1 : 0;
        });
    }
    m.endClosedPart();

    const int petals = 9, around = 12, rings = 9;
    for (int k = 0; k < petals; ++k) {
        double angle = static_cast<double>(k) / petals;
        P3 radial{cosTurns(angle), sinTurns(angle), 0}, across{-sinTurns(angle), cosTurns(angle), 0};
        P3 up{0, 0, 1};
        auto lift = [](double s) { return 900.0 * s * s - 200.0; };
        auto reach = [](double s) { return 650.0 + 4900.0 * s; };
        m.beginPart();
        int root = m.vertex(radial * reach(0) + up * lift(0));
        std::vector<int> first;
        for (int r = 0; r < rings; ++r) {
            double s = (r + 1.0) / (rings + 1);
            double bulge = sinTurns(0.5 * s);
            double halfWidth = 1050.0 * bulge * (0.55 + 0.6 * s);
            double halfThickness = 260.0 * bulge + 40.0;
            double twist = 0.06 * s, ct = cosTurns(twist), st = sinTurns(twist);
            first.push_back(static_cast<int>(m.vertices.size()));
            for (int j = 0; j < around; ++j) {
                // Section vertices bunched toward the broad front and back,
                // where the section is longest.
                double th0 = (j + 0.5) / around;
                double th = th0 + 0.2 * sinTurns(2 * th0) / (4 * PI);
                double w = halfWidth * cosTurns(th), t = halfThickness * sinTurns(th);
                double cup = 350.0 * (w / halfWidth) * (w / halfWidth) * bulge;
                double w2 = w * ct - t * st, t2 = w * st + t * ct;
                m.vertex(radial * reach(s) + across * w2 + up * (lift(s) + cup + t2));
            }
        }
        int tip = m.vertex(radial * reach(1) + up * lift(1));
        // Quad j = 2 lies across the front (t > 0) of the section.
        stitchRings(m, first, around, false, root, tip,
                    [](int strip, int j) { return strip >= 3 && strip <= 5 && j == 2 ? 2 : 0; });
        m.endClosedPart();
    }
    return m;
}

// Gem: 13 rings of 7 vertices between a flat table and a pointed culet, each
// ring turned half a step from the last so the sides break into facets.
// Colour 0 on the upper girdle step and the pavilion, colour 1 on three girdle
// facets, and the table, crown, rest of the girdle and the culet tip lit in
// two shades (colours 2 and 3, spread evenly over those faces). Radius 900.
Model buildGem() {
    const int around = 7;
    const double profile[13][2] = {{0.52, 0.42},  {0.66, 0.36},  {0.79, 0.28},  {0.90, 0.18},  {1.00, 0.07},
                                   {1.00, -0.03}, {0.90, -0.16}, {0.78, -0.29}, {0.65, -0.42}, {0.52, -0.55},
                                   {0.38, -0.67}, {0.25, -0.78}, {0.12, -0.88}};
    const double size = 900.0;
    const int LIT = 9;
    Model m;
    m.beginPart();
    int table = m.vertex({0, 0, profile[0][1] * size});
    std::vector<int> first;
    for (int r = 0; r < 13; ++r) {
        first.push_back(static_cast<int>(m.vertices.size()));
        for (int j = 0; j < around; ++j) {
            double a = (j + 0.5 * (r % 2)) / around;
            m.vertex({profile[r][0] * size * cosTurns(a), profile[r][0] * size * sinTurns(a), profile[r][1] * size});
        }
    }
    int culet = m.vertex({0, 0, -0.98 * size});
    stitchRings(m, first, around, false, table, culet, [&](int strip, int j) {
        if (strip == 3 || (strip >= 5 && strip <= 11)) return 0;
        if (strip == 4 && j % 2 == 0 && j < 6) return 1;
        return LIT;
    });
    m.endClosedPart();
    // 24 of the 64 lit faces in colour 3, evenly spaced in face order.
    int litSeen = 0;
    for (Face& f : m.faces) {
        if (f.colour != LIT) continue;
        f.colour = ((litSeen + 1) * 24 / 64 > litSeen * 24 / 64) ? 3 : 2;
        ++litSeen;
    }
    return m;
}

// Point (x, y) of the superellipse |x|^4 + |y|^4 = 1 in direction `turns`:
// a square with rounded corners.
void roundedSquare(double turns, double* x, double* y) {
    double c = cosTurns(turns), s = sinTurns(turns);
    *x = c < 0 ? -std::sqrt(-c) : std::sqrt(c);
    *y = s < 0 ? -std::sqrt(-s) : std::sqrt(s);
}

// Twisted ring: a rounded-square section (12 vertices, corners included)
// turning once around its centre line over 36 steps of the ring. Texture u
// runs along the ring (three mirrored repeats), v around the section (one
// mirrored repeat), so no edge shows a jump. Outer radius about 8220 (the show
// scales it by 39/256).
Model buildTwistedRing() {
    const int along = 36, around = 12;
    const double ringRadius = 6200.0, half = 1700.0;
    Model m;
    m.beginPart();
    std::vector<int> first;
    for (int i = 0; i < along; ++i) {
        double phi = static_cast<double>(i) / along;
        P3 radial{cosTurns(phi), sinTurns(phi), 0}, up{0, 0, 1};
        double ct = cosTurns(phi), st = sinTurns(phi);
        first.push_back(static_cast<int>(m.vertices.size()));
        for (int j = 0; j < around; ++j) {
            double x, y;
            roundedSquare((j + 0.5) / around, &x, &y);
            double rx = x * ct - y * st, ry = x * st + y * ct;
            m.vertex(radial * (ringRadius + half * rx) + up * (half * ry), pingPong(i, 12), pingPong(j, 12));
        }
    }
    stitchRings(m, first, around, true, -1, -1, [](int, int) { return 0; });
    m.endClosedPart();
    return m;
}

// Wheel: a flat ring of rounded-rectangle section (36 x 24 vertices) with a
// lit band around its outer rim (colour 2), four pentagonal plates lying just
// above its flat faces (colour 1, with the ring faces under them) and four lit
// octagonal studs (colour 2); two plates and two studs on each side, 45
// degrees apart. Outer radius 9300, inner 5500 (the show scales it by 38/256
// and puts a sphere in the hole).
Model buildWheel() {
    const int along = 36, around = 24;
    const double ringRadius = 7400.0, halfWidth = 1900.0, halfHeight = 800.0;
    Model m;
    m.beginPart();
    std::vector<int> first;
    for (int i = 0; i < along; ++i) {
        double phi = static_cast<double>(i) / along;
        P3 radial{cosTurns(phi), sinTurns(phi), 0}, up{0, 0, 1};
        first.push_back(static_cast<int>(m.vertices.size()));
        for (int j = 0; j < around; ++j) {
            double x, y;
            roundedSquare((j + 0.5) / around, &x, &y);
            m.vertex(radial * (ringRadius + halfWidth * x) + up * (halfHeight * y), pingPong(i, 12),
                     pingPong(j, 24));
        }
    }
    // Quad j joins section vertices j and j + 1: quad 23 straddles the outer
    // rim, quad 5 the middle of the top face, quad 17 the middle of the bottom.
    stitchRings(m, first, around, true, -1, -1, [&](int, int j) { return j == around - 1 ? 2 : 0; });
    m.endClosedPart();

    const double plateLift = 30.0, plateRadius = 900.0;
    for (int k = 0; k < 4; ++k) {
        int segment = 9 * k;
        bool top = k % 2 == 0;
        double side = top ? 1.0 : -1.0;
        double phi = (segment + 0.5) / along;
        P3 radial{cosTurns(phi), sinTurns(phi), 0}, across{-sinTurns(phi), cosTurns(phi), 0};
        P3 centre = radial * ringRadius + P3{0, 0, side * (halfHeight + plateLift)};
        m.beginPart();
        int middle = m.vertex(centre, 128, 128);
        std::vector<int> rings;
        for (int q = 1; q <= 4; ++q) {
            rings.push_back(static_cast<int>(m.vertices.size()));
            double rho = plateRadius * q / 4;
            for (int j = 0; j < 5; ++j) {
                double a = (j + 0.5 * q) / 5;
                double lx = rho * cosTurns(a), ly = rho * sinTurns(a);
                m.vertex(centre + radial * lx + across * ly, exact::roundHalfUp(128 + 127 * lx / plateRadius),
                         exact::roundHalfUp(128 + 127 * ly / plateRadius));
            }
        }
        stitchRings(m, rings, 5, false, middle, -1, [](int, int) { return 1; });
        m.endOpenPart({0, 0, side});
        // The ring faces under the plate: the quad across the middle of the
        // face and one triangle of each quad beside it (both for the first plate).
        int mid = top ? 5 : 17;
        auto ringFace = [&](int j, int half) { return 2 * (segment * around + j) + half; };
        m.faces[ringFace(mid, 0)].colour = 1;
        m.faces[ringFace(mid, 1)].colour = 1;
        m.faces[ringFace(mid - 1, 0)].colour = 1;
        m.faces[ringFace(mid + 1, 0)].colour = 1;
        if (k == 0) {
            m.faces[ringFace(mid - 1, 1)].colour = 1;
            m.faces[ringFace(mid + 1, 1)].colour = 1;
        }
    }

    for (int k = 0; k < 4; ++k) {
        bool top = k % 2 == 1;
        double side = top ? 1.0 : -1.0;
        double phi = (9.0 * k + 5.0) / along;
        P3 radial{cosTurns(phi), sinTurns(phi), 0}, across{-sinTurns(phi), cosTurns(phi), 0};
        P3 base = radial * ringRadius + P3{0, 0, side * halfHeight};
        m.beginPart();
        int apex = m.vertex(base + P3{0, 0, side * 520.0});
        std::vector<int> ring{static_cast<int>(m.vertices.size())};
        for (int j = 0; j < 8; ++j) {
            double a = (j + 0.5) / 8;
            m.vertex(base + radial * (420.0 * cosTurns(a)) + across * (420.0 * sinTurns(a)));
        }
        int foot = m.vertex(base);
        stitchRings(m, ring, 8, false, apex, foot, [](int, int) { return 2; });
        m.endClosedPart();
    }
    return m;
}

// Sphere: 10 rings of 23 vertices between two poles, each ring turned half a
// step from the last. Radius 760 (the show scales it by 192/256 and spins it
// inside the wheel, clear of its hole also when perspective enlarges it).
Model buildSphere() {
    const int around = 23, rings = 10;
    const double radius = 760.0;
    Model m;
    m.beginPart();
    int top = m.vertex({0, 0, radius});
    std::vector<int> first;
    for (int r = 0; r < rings; ++r) {
        double polar = 0.5 * (r + 1) / (rings + 1);
        double ringRadius = radius * sinTurns(polar), z = radius * cosTurns(polar);
        first.push_back(static_cast<int>(m.vertices.size()));
        for (int j = 0; j < around; ++j) {
            double a = (j + 0.5 * (r % 2)) / around;
            m.vertex({ringRadius * cosTurns(a), ringRadius * sinTurns(a), z});
        }
    }
    int bottom = m.vertex({0, 0, -radius});
    stitchRings(m, first, around, false, top, bottom, [](int, int) { return 0; });
    m.endClosedPart();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-meshes <output-folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    struct Item {
        Expected expected;
        Model model;
        double normalScale;  // 0: normals of this mesh are never shown
        const char* texCoordsName;
    };
    std::vector<Item> items;
    items.push_back({{"mesh6.bin", 2040, 4080, {4080, 0, 0, 0}}, buildKnot(), 1.0, nullptr});
    items.push_back({{"mesh7.bin", 1088, 2136, {2026, 56, 54, 0}}, buildFlower(), 1.0, nullptr});
    items.push_back({{"mesh9.bin", 93, 182, {112, 6, 40, 24}}, buildGem(), 1.0, nullptr});
    items.push_back({{"mesh10.bin", 432, 864, {864, 0, 0, 0}}, buildTwistedRing(), 0.0, "texcoords10.bin"});
    items.push_back({{"mesh11.bin", 988, 1932, {1638, 158, 136, 0}}, buildWheel(), 38.0 / 256, "texcoords11.bin"});
    items.push_back({{"mesh12.bin", 232, 460, {460, 0, 0, 0}}, buildSphere(), 1.0, nullptr});

    for (Item& item : items) {
        checkEdges(item.model, item.expected.name);
        orientParts(item.model);
        if (item.normalScale > 0) checkFaceSizes(item.model, item.expected.name, item.normalScale);
        std::vector<uint8_t> blob = encodeBlob(item.model, item.expected);
        if (failed) continue;
        check(writeFile(dir + "/" + item.expected.name, blob), std::string("cannot write ") + item.expected.name);
        if (item.texCoordsName)
            check(writeFile(dir + "/" + item.texCoordsName, encodeTexCoords(item.model)),
                  std::string("cannot write ") + item.texCoordsName);
    }
    return failed ? 1 : 0;
}
