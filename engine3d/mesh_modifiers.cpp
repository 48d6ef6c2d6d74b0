// In-place mesh modifiers used while the show's objects are assembled.
#include "engine3d/mesh.h"

#include "engine3d/mesh_format.h"

namespace {

// Position operations leave meshes of 8192 or more vertices (and empty ones) alone.
bool positionsEditable(const Mesh* mesh) {
    return mesh->vertexCount != 0 && mesh->vertexCount < MESH_CAPACITY;
}

bool selected(const MeshVertex& v, int32_t group) { return group < 0 || v.group == group; }

// Replaces the position of every selected vertex by move(position).
template <typename Move>
void moveSelected(Mesh* mesh, int32_t group, Move move) {
    if (!positionsEditable(mesh)) return;
    for (int32_t i = 1; i <= mesh->vertexCount; ++i) {
        MeshVertex& v = mesh->vertices[i];
        if (!selected(v, group)) continue;
        const Vec3i p = move(Vec3i{v.x, v.y, v.z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
}

}  // namespace

void meshScale(Mesh* mesh, int32_t group, int32_t factor) {
    moveSelected(mesh, group, [factor](Vec3i p) { return vecScale(p, factor); });
}

void meshScaleAll(Mesh* mesh, int32_t factor) { meshScale(mesh, -1, factor); }

void meshTranslate(Mesh* mesh, int32_t group, Vec3i d) {
    moveSelected(mesh, group, [d](Vec3i p) { return vecAdd(p, d); });
}

void meshRecolour(Mesh* mesh, int32_t from, int32_t to) {
    for (int32_t i = 1; i <= mesh->faceCount; ++i) {
        if (mesh->faces[i].colour == from) mesh->faces[i].colour = to;
    }
}

// Six bytes per face: u, v of corners a, b and c. The table's v axis runs the
// other way, so v is mirrored (0 stays 0, 1 becomes 255).
void meshSetTexCoords(Mesh* mesh, const uint8_t* table) {
    for (int32_t i = 1; i <= mesh->faceCount; ++i, table += TEXCOORD_RECORD_BYTES) {
        MeshFace& f = mesh->faces[i];
        f.ua = table[0];
        f.va = mirroredTexCoord(table[1]);
        f.ub = table[2];
        f.vb = mirroredTexCoord(table[3]);
        f.uc = table[4];
        f.vc = mirroredTexCoord(table[5]);
    }
}

// New vertices all go into `group`; faces are copied whole with their indices
// moved past dst's vertices. An append that would not fit the capacity is
// skipped altogether.
void meshAppend(Mesh* dst, const Mesh* src, int32_t group) {
    int32_t baseVertex = dst->vertexCount;
    int32_t baseFace = dst->faceCount;
    int32_t n = src->vertexCount;
    int32_t m = src->faceCount;
    if (baseVertex + n > MESH_CAPACITY || baseFace + m > MESH_CAPACITY) return;
    for (int32_t i = 1; i <= n; ++i) {
        MeshVertex v = src->vertices[i];
        v.group = static_cast<uint16_t>(group);
        dst->vertices[baseVertex + i] = v;
    }
    for (int32_t i = 1; i <= m; ++i) {
        MeshFace f = src->faces[i];
        f.a += baseVertex;
        f.b += baseVertex;
        f.c += baseVertex;
        dst->faces[baseFace + i] = f;
    }
    dst->vertexCount = static_cast<uint16_t>(baseVertex + n);
    dst->faceCount = static_cast<uint16_t>(baseFace + m);
    meshComputeNormals(dst);
}
