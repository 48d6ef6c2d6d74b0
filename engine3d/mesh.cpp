// Mesh loading from "QZMESH3D" blobs, face and vertex normals, planar texture coordinates.
#include "engine3d/mesh.h"

#include "engine3d/mesh_adjacency.h"
#include "engine3d/mesh_format.h"

VertexFaces vertexFaceTable[MESH_CAPACITY + 1];

namespace {

int32_t readU16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int32_t readS16(const uint8_t* p) { return static_cast<int16_t>(readU16(p)); }
uint32_t readU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool hasCorner(const MeshFace& f, int32_t v) { return f.a == v || f.b == v || f.c == v; }

}  // namespace

// Layout in engine3d/mesh_format.h; the magic is not checked. Counts beyond
// the record capacity are cut; face indices are trusted.
int32_t meshLoad(Mesh* mesh, const uint8_t* blob) {
    uint32_t vertexBytes = readU32(blob + MESH_VERTEX_BYTES_AT);
    int32_t records = readU16(blob + MESH_RECORD_COUNT_AT);
    int32_t vertices = records > 0 ? records - 1 : 0;
    if (vertices > MESH_CAPACITY) vertices = MESH_CAPACITY;
    const uint8_t* p = blob + MESH_VERTICES_AT;
    for (int32_t i = 1; i <= vertices; ++i, p += MESH_RECORD_BYTES) {
        MeshVertex& v = mesh->vertices[i];
        v.x = readS16(p);
        v.y = readS16(p + 2);
        v.z = readS16(p + 4);
        v.group = static_cast<uint16_t>(readU16(p + 6));
    }
    mesh->vertexCount = static_cast<uint16_t>(vertices);

    const uint8_t* faceBlock = blob + meshFaceCountAt(vertexBytes);
    int32_t faces = readU16(faceBlock);
    if (faces > MESH_CAPACITY) faces = MESH_CAPACITY;
    p = faceBlock + 2;
    for (int32_t i = 1; i <= faces; ++i, p += MESH_RECORD_BYTES) {
        MeshFace& f = mesh->faces[i];
        f.a = readS16(p) + 1;
        f.b = readS16(p + 2) + 1;
        f.c = readS16(p + 4) + 1;
        f.colour = readS16(p + 6);
        f.depthBias = 0;
    }
    mesh->faceCount = static_cast<uint16_t>(faces);

    meshComputeNormals(mesh);
    meshPlanarTexCoords(mesh);
    return 1;
}

void meshComputeNormals(Mesh* mesh) {
    if (mesh->vertexCount == 0) return;
    mesh->prepared = 1;
    if (mesh->faceCount == 0) return;
    for (int32_t f = 1; f <= mesh->faceCount; ++f) meshFaceNormal(mesh, f);
    meshMergeNormals(mesh);
}

// Cross product of the two edges from corner a, reduced by 3 bits so that
// large faces stay inside the range of vecLength; faces whose reduced normal
// is 15 or shorter are scaled up by 8 bits instead, so small faces keep their
// direction. The 32-bit products wrap.
void meshFaceNormal(Mesh* mesh, int32_t face) {
    MeshFace& f = mesh->faces[face];
    const MeshVertex& A = mesh->vertices[f.a];
    const MeshVertex& B = mesh->vertices[f.b];
    const MeshVertex& C = mesh->vertices[f.c];
    int32_t e1x = B.x - A.x, e1y = B.y - A.y, e1z = B.z - A.z;
    int32_t e2x = C.x - A.x, e2y = C.y - A.y, e2z = C.z - A.z;
    Vec3i n{e1y * e2z - e1z * e2y, e1z * e2x - e1x * e2z, e1x * e2y - e1y * e2x};
    Vec3i reduced{n.x >> 3, n.y >> 3, n.z >> 3};
    if (vecLength(reduced) <= 15) reduced = Vec3i{n.x << 8, n.y << 8, n.z << 8};
    vecNormalize(&reduced);
    f.normal = reduced;
}

// Faces sharing at least two corners whose normals are less than about 83
// degrees apart both take the halved sum of their normals. Face A's normal is
// read once when its pass begins; later merges overwrite earlier ones, so the
// visiting order (A ascending, then B ascending) is part of the result. Only
// faces that share a corner with A can share two, so the pass visits just
// those, in ascending order.
void meshMergeNormals(Mesh* mesh) {
    int32_t faceCount = mesh->faceCount;
    if (faceCount < 2) return;
    buildCornerFaceLists(mesh);
    for (int32_t a = 1; a < faceCount; ++a) {
        int32_t candidates = collectLaterNeighbours(mesh, a);
        Vec3i na = mesh->faces[a].normal;
        for (int32_t i = 0; i < candidates; ++i) mergeFacePair(mesh, a, neighbourScratch[i], na);
    }
}

void meshBuildVertexFaces(Mesh* mesh) {
    if (mesh->faceCount == 0) return;
    for (int32_t v = 1; v <= mesh->vertexCount; ++v) vertexFaceTable[v].count = 0;
    for (int32_t f = 1; f <= mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        int32_t corners[3] = {face.a, face.b, face.c};
        for (int32_t corner : corners) {
            VertexFaces& entry = vertexFaceTable[corner];
            if (entry.count < VERTEX_FACE_LIMIT) entry.faces[entry.count++] = f;
        }
    }
}

// Every vertex normal starts from (127, 127, 0), which tilts it toward +x and
// +y; faces beyond the 21 a vertex can list are found by scanning the faces
// after the last listed one.
void meshVertexNormals(Mesh* mesh) {
    meshBuildVertexFaces(mesh);
    for (int32_t v = 1; v <= mesh->vertexCount; ++v) {
        Vec3i sum{127, 127, 0};
        const VertexFaces& entry = vertexFaceTable[v];
        if (entry.count == 0) {
            mesh->vertexNormals[v] = sum;
            continue;
        }
        for (int32_t i = 0; i < entry.count; ++i) {
            const MeshFace& f = mesh->faces[entry.faces[i]];
            if (hasCorner(f, v)) sum = vecAdd(sum, f.normal);
        }
        if (entry.count == VERTEX_FACE_LIMIT) {
            for (int32_t f = entry.faces[VERTEX_FACE_LIMIT - 1] + 1; f <= mesh->faceCount; ++f) {
                if (hasCorner(mesh->faces[f], v)) sum = vecAdd(sum, mesh->faces[f].normal);
            }
        }
        vecNormalize(&sum);
        mesh->vertexNormals[v] = sum;
    }
}

// u from x and v from z, 16 model units per texel, wrapping every 256 texels.
void meshPlanarTexCoords(Mesh* mesh) {
    for (int32_t i = 1; i <= mesh->faceCount; ++i) {
        MeshFace& f = mesh->faces[i];
        const MeshVertex& a = mesh->vertices[f.a];
        const MeshVertex& b = mesh->vertices[f.b];
        const MeshVertex& c = mesh->vertices[f.c];
        f.ua = (a.x >> 4) & 255;
        f.va = (a.z >> 4) & 255;
        f.ub = (b.x >> 4) & 255;
        f.vb = (b.z >> 4) & 255;
        f.uc = (c.x >> 4) & 255;
        f.vc = (c.z >> 4) & 255;
    }
}
