// Storage of the scene data; filled by the precalculation, read-only afterwards.
#include "scenes/scene_data.h"

Mesh sceneMeshes[SCENE_MESH_COUNT];
Texture256 texture2;
Texture256 texture3;
Texture256 texture4;
uint16_t palette1[256];
uint8_t blobTextureMap[2 * BLOB_MAP_SIZE];
uint16_t blobPalette[SHADE_TABLE_SIZE];
