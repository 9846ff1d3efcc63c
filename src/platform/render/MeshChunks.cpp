/*
 * Splits a large mesh into grid cells that can be culled one by one. Build() gives each triangle a
 * cell number from its centroid, sorts the triangles by that number and cuts the sorted index
 * buffer into one run per cell, with a box around each run. WorldBox() turns such a mesh-space box
 * into a world-space one.
 */
#include "platform/render/MeshChunks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng
{

namespace
{

struct CellTriangle
{
    int64_t cell;
    uint32_t triangle;
};

bool IndicesInRange(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices)
{
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

} // namespace

std::vector<MeshChunk> MeshChunks::Build(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                                         float cellSize)
{
    // The negated comparison also turns away a NaN cell size. The range check comes last and
    // guards every lookup into `positions` below.
    if (positions.empty() || indices.size() < 3 || !(cellSize > 0.0f) || !IndicesInRange(positions, indices))
        return {};
    Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vec3& p : positions)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const float cellsX = std::ceil((high.x - low.x) / cellSize);
    const float cellsZ = std::ceil((high.z - low.z) / cellSize);
    if (!(std::max(cellsX, cellsZ) > 2.0f) || cellsX * cellsZ > 1e6f) return {};
    // A mesh with no extent in X gives zero cells, but the clamp below needs at least one column.
    const int64_t columns = std::max<int64_t>(1, int64_t(cellsX));

    const size_t triangles = indices.size() / 3;
    std::vector<CellTriangle> order(triangles);
    for (size_t t = 0; t < triangles; ++t)
    {
        const Vec3 centre =
            (positions[indices[3 * t]] + positions[indices[3 * t + 1]] + positions[indices[3 * t + 2]]) /
            3.0f;
        // A centroid on the far edge would land one column too far and take the number of the next
        // row's first cell. With 4 columns of 25 m, x = 100 m gives 4 and is clamped to 3. Rows
        // need no upper limit, since an extra row still has numbers of its own.
        const int64_t column = std::clamp<int64_t>(int64_t((centre.x - low.x) / cellSize), 0, columns - 1);
        const int64_t row = std::max<int64_t>(0, int64_t((centre.z - low.z) / cellSize));
        // With 3 columns, row 2 and column 1 make cell 7.
        order[t] = {row * columns + column, uint32_t(t)};
    }
    // Stable, so triangles within a cell keep their original order.
    std::stable_sort(order.begin(), order.end(),
                     [](const CellTriangle& a, const CellTriangle& b) { return a.cell < b.cell; });

    std::vector<uint32_t> sorted;
    sorted.reserve(triangles * 3);
    std::vector<MeshChunk> chunks;
    for (size_t k = 0; k < order.size(); ++k)
    {
        if (k == 0 || order[k].cell != order[k - 1].cell)
            chunks.push_back({uint32_t(sorted.size()), 0, Vec3(std::numeric_limits<float>::max()),
                              Vec3(std::numeric_limits<float>::lowest())});
        MeshChunk& chunk = chunks.back();
        for (int corner = 0; corner < 3; ++corner)
        {
            const uint32_t index = indices[3 * size_t(order[k].triangle) + size_t(corner)];
            sorted.push_back(index);
            // The box takes in whole triangles, not just centroids, so it can reach beyond its
            // cell and overlap its neighbours.
            chunk.boundsMin = glm::min(chunk.boundsMin, positions[index]);
            chunk.boundsMax = glm::max(chunk.boundsMax, positions[index]);
        }
        chunk.indexCount += 3;
    }
    // A trailing partial triangle is not drawn by GL either; keep it at the end, in no chunk.
    sorted.insert(sorted.end(), indices.begin() + std::ptrdiff_t(triangles * 3), indices.end());
    indices = std::move(sorted);
    return chunks;
}

void MeshChunks::WorldBox(const Mat4& model, const Vec3& boxMin, const Vec3& boxMax, Vec3& worldMin,
                          Vec3& worldMax)
{
    const Vec3 centre = (boxMin + boxMax) * 0.5f;
    const Vec3 half = (boxMax - boxMin) * 0.5f;
    // Taking only xyz assumes an affine `model`, without perspective.
    const Vec3 worldCentre = Vec3(model * Vec4(centre, 1.0f));
    Vec3 worldHalf(0.0f);
    // Each axis of the model adds its absolute reach, which covers all eight corners without
    // transforming them. A box of half size 1 turned 45 degrees about Y gets a half width of 0.707
    // + 0.707 = 1.414 in X.
    for (int column = 0; column < 3; ++column)
        worldHalf += glm::abs(Vec3(model[column])) * half[column];
    worldMin = worldCentre - worldHalf;
    worldMax = worldCentre + worldHalf;
}

} // namespace eng
