/*
 * Checks how MeshChunks cuts a wide mesh into cells and how it bounds a turned box. Quads makes a
 * flat field of small quads, and Build reorders its indices in place and returns the index ranges
 * with their bounds. The tests therefore keep a copy of the indices to compare with afterwards.
 * When a mesh is not split, the result is empty and the indices have to be untouched.
 */
#include "platform/render/MeshChunks.h"

#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>

using namespace eng;

namespace
{

constexpr float kCell = 80.0f;

// One 2 m square quad every `spacing` m along x and z over `extent` m, two triangles each.
void Quads(float extent, float spacing, std::vector<Vec3>& positions, std::vector<uint32_t>& indices)
{
    // The far edge is included: 1000 m at 25 m gives 41 quads along each axis, 1681 in all, and
    // the last one reaches 1002 m.
    for (float x = 0.0f; x <= extent; x += spacing)
        for (float z = 0.0f; z <= extent; z += spacing)
        {
            const uint32_t base = uint32_t(positions.size());
            positions.insert(positions.end(), {{x, 0, z}, {x, 0, z + 2}, {x + 2, 0, z + 2}, {x + 2, 0, z}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
}

// Sorts whole triangles but keeps the corner order within each. Moving a triangle to another place
// is accepted, while turning its winding, losing it or doubling it is noticed.
std::vector<std::array<uint32_t, 3>> SortedTriangles(const std::vector<uint32_t>& indices)
{
    std::vector<std::array<uint32_t, 3>> triangles;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

} // namespace

TEST(MeshChunks, AWideMeshSplitsIntoCellsThatHoldEveryTriangleOnce)
{
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    Quads(1000.0f, 25.0f, positions, indices);
    const std::vector<uint32_t> original = indices;
    const std::vector<MeshChunk> chunks = MeshChunks::Build(positions, indices, kCell);

    ASSERT_GT(chunks.size(), 100u); // 13 × 13 cells of 80 m over 1 km
    EXPECT_EQ(SortedTriangles(indices), SortedTriangles(original));
    // Where the next chunk has to start; after the loop it must equal the number of indices, so no
    // tail is left out.
    uint32_t next = 0;
    for (const MeshChunk& chunk : chunks)
    {
        EXPECT_EQ(chunk.firstIndex, next); // back to back, nothing skipped or shared
        next += chunk.indexCount;
        // A quad is 2 m wide and is not cut at a cell's border, so a chunk may stick out by that
        // much.
        EXPECT_LE(chunk.boundsMax.x - chunk.boundsMin.x, kCell + 2.0f);
        EXPECT_LE(chunk.boundsMax.z - chunk.boundsMin.z, kCell + 2.0f);
        for (uint32_t i = chunk.firstIndex; i < chunk.firstIndex + chunk.indexCount; ++i)
        {
            // Compared without a tolerance: a vertex even slightly outside the bounds could be
            // culled while still in view.
            const Vec3& p = positions[indices[i]];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, chunk.boundsMin)) &&
                        glm::all(glm::lessThanEqual(p, chunk.boundsMax)));
        }
    }
    EXPECT_EQ(next, indices.size());
}

TEST(MeshChunks, MeshesThatCannotBeSplitAreLeftWhole)
{
    struct Case
    {
        const char* name;
        float extent;
        float cell;
        uint32_t badIndex; // appended as a triangle when non-zero
    };
    // The first field ends at 150 + 2 = 152 m, short of two 80 m cells. The bad index, 1 << 30, is
    // far beyond the field's 6724 vertices.
    const Case cases[] = {
        {"narrower than two cells", 150.0f, kCell, 0},
        {"no cell size", 1000.0f, 0.0f, 0},
        {"an index past the vertices", 1000.0f, kCell, 1u << 30},
    };
    for (const Case& c : cases)
    {
        std::vector<Vec3> positions;
        std::vector<uint32_t> indices;
        Quads(c.extent, 25.0f, positions, indices);
        if (c.badIndex) indices.insert(indices.end(), {0, 1, c.badIndex});
        const std::vector<uint32_t> original = indices;
        EXPECT_TRUE(MeshChunks::Build(positions, indices, c.cell).empty()) << c.name;
        // Build has to decide against splitting before it moves any index.
        EXPECT_EQ(indices, original) << c.name;
    }
}

TEST(MeshChunks, WorldBoxHoldsEveryCornerOfTheTurnedBox)
{
    const Vec3 low(-1.0f, 0.0f, 2.0f), high(3.0f, 1.0f, 5.0f);
    // Applied right to left: scale, then turn, then move. The uneven scale and the turn about
    // three axes keep the world box from matching the corners by symmetry.
    const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(10, -2, 7)) *
                                      glm::mat4_cast(Quaternion::Euler(20.0f, 35.0f, -10.0f)),
                                  Vec3(2.0f, 0.5f, 1.5f));
    Vec3 worldMin, worldMax;
    MeshChunks::WorldBox(model, low, high, worldMin, worldMax);
    // Starts inside out, so the first corner replaces both limits.
    Vec3 seenMin(1e9f), seenMax(-1e9f);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the counter picks low or high on one axis: corner 5 is binary 101, so high
        // x, low y, high z, which is (3, 0, 5).
        const Vec3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                     (corner & 4) ? high.z : low.z);
        const Vec3 world = Vec3(model * Vec4(p, 1.0f));
        seenMin = glm::min(seenMin, world);
        seenMax = glm::max(seenMax, world);
    }
    // The box round the turned corners is exactly the tightest one.
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(worldMin[axis], seenMin[axis], 1e-4f);
        EXPECT_NEAR(worldMax[axis], seenMax[axis], 1e-4f);
    }
}
