#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <vector>

namespace eng
{

// A run of a mesh's index buffer whose triangles share one cell of a grid laid over the mesh,
// with the box (mesh space) around them. A mesh spread over a whole town is one draw item whose
// box covers everything, so culling the item keeps all of it; culling its chunks keeps only the
// cells the camera sees.
struct MeshChunk
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
};

class MeshChunks
{
public:
    // Sorts the triangles of `indices` by the cell (`cellSize` m on x and z) their centroid is
    // in, cells row by row so neighbours stay close in the buffer, and returns one chunk per
    // occupied cell. Meshes no wider than two cells, or with indices out of range, are left as
    // they are and get no chunks (they are drawn whole).
    static std::vector<MeshChunk> Build(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                                        float cellSize);
    // The world box round a mesh-space box under `model`.
    static void WorldBox(const Mat4& model, const Vec3& boxMin, const Vec3& boxMax, Vec3& worldMin,
                         Vec3& worldMax);
};

} // namespace eng
