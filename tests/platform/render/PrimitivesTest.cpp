/*
 * Checks the generated shapes and the MeshData operations that work on them. Convex shapes come
 * from a table and share one test of bounds, winding, normals, tangents and uvs, while the flat
 * plane and the ramp's slope have tests of their own. The MeshData tests start from a box, which
 * they damage, append under a transform or strip of its normals' values by recalculating them.
 * Validate returns an empty string for a sound mesh, and the tests call it before they follow
 * indices.
 */
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace eng;

namespace
{

struct ShapeCase
{
    const char* name;
    // Builds the mesh when called, so a case can be listed without making its mesh.
    std::function<MeshData()> make;
    Vec3 boundsMin;
    Vec3 boundsMax;
    Vec3 interiorPoint; // every face of these convex shapes faces away from it
};

std::vector<ShapeCase> Shapes()
{
    // The capsule's height includes its caps: 3 gives -1.5 to 1.5. With radius 1 and height 0.5
    // the caps alone need 2, so the shape ends up as tall as a ball. The ramp stands on y 0, and
    // at z 0.8 its slope is (0.8 + 2) / 4 = 0.7 high, so a point at 0.3 is inside.
    return {
        {"box", [] { return Primitives::Box(Vec3(2, 4, 6)); }, {-1, -2, -3}, {1, 2, 3}, {0, 0, 0}},
        {"cylinder",
         [] { return Primitives::Cylinder(0.5f, 2.0f, 16); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         {0, 0, 0}},
        {"sphere",
         [] { return Primitives::Sphere(1.5f, 20, 12); },
         {-1.5f, -1.5f, -1.5f},
         {1.5f, 1.5f, 1.5f},
         {0, 0, 0}},
        {"capsule",
         [] { return Primitives::Capsule(0.5f, 3.0f, 16, 6); },
         {-0.5f, -1.5f, -0.5f},
         {0.5f, 1.5f, 0.5f},
         {0, 0, 0}},
        {"capsule shorter than its caps",
         [] { return Primitives::Capsule(1.0f, 0.5f, 12, 4); },
         {-1, -1, -1},
         {1, 1, 1},
         {0, 0, 0}},
        {"ramp", [] { return Primitives::Ramp(2.0f, 1.0f, 4.0f); }, {-1, 0, -2}, {1, 1, 2}, {0, 0.3f, 0.8f}},
    };
}

} // namespace

TEST(Primitives, ConvexShapesAreClosedWoundClockwiseFromOutsideAndWellFormed)
{
    for (const ShapeCase& c : Shapes())
    {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        ASSERT_EQ(m.Validate(), "");
        // Without triangles the loop below would pass having checked nothing.
        ASSERT_GT(m.TriangleCount(), 0u);
        // The later loops index these arrays by vertex, so each needs one entry a vertex.
        ASSERT_EQ(m.normals.size(), m.VertexCount());
        ASSERT_EQ(m.uv.size(), m.VertexCount());
        ASSERT_EQ(m.tangents.size(), m.VertexCount());

        Vec3 lo, hi;
        m.Bounds(lo, hi);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(lo[k], c.boundsMin[k], 1e-4f);
            EXPECT_NEAR(hi[k], c.boundsMax[k], 1e-4f);
        }
        // Left-handed, clockwise seen from outside: (b - a) x (c - a) points out of the shape
        // and along the vertex normals.
        for (size_t t = 0; t < m.indices.size(); t += 3)
        {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       d = m.positions[m.indices[t + 2]];
            const Vec3 face = glm::cross(b - a, d - a);
            // In a convex shape an inner point lies behind the plane of every face, so one point
            // serves them all. The test is strict, so a triangle with no area fails too.
            ASSERT_GT(glm::dot(face, (a + b + d) / 3.0f - c.interiorPoint), 0.0f) << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(face, m.normals[m.indices[t + k]]), 0.0f) << "triangle " << t / 3;
        }
        for (size_t i = 0; i < m.VertexCount(); ++i)
        {
            EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
            // The tangent has a fourth component; its first three are the direction and must lie
            // in the surface.
            EXPECT_NEAR(glm::dot(Vec3(m.tangents[i]), m.normals[i]), 0.0f, 1e-3f);
            // The small slack on either side of 0 to 1 allows for rounding.
            EXPECT_TRUE(m.uv[i].x >= -1e-5f && m.uv[i].x <= 1.00001f && m.uv[i].y >= -1e-5f &&
                        m.uv[i].y <= 1.00001f);
        }
    }
}

TEST(Primitives, PlaneFacesUpWithOneQuadPerSubdivision)
{
    // 5 x 2 quads share their corners, which makes 6 x 3 = 18 vertices and 20 triangles.
    const MeshData m = Primitives::Plane(10.0f, 4.0f, 5, 2);
    EXPECT_EQ(m.VertexCount(), 6u * 3u);
    EXPECT_EQ(m.TriangleCount(), 5u * 2u * 2u);
    for (size_t t = 0; t < m.indices.size(); t += 3)
    {
        const Vec3 face = glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                     m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
        EXPECT_GT(face.y, 0.0f);
    }
    // u runs along +X, v along +Z.
    EXPECT_EQ(m.uv.front(), Vec2(0, 0));
    EXPECT_EQ(m.positions.front(), Vec3(-5, 0, -2));
    EXPECT_EQ(m.uv.back(), Vec2(1, 1));
    EXPECT_EQ(m.positions.back(), Vec3(5, 0, 2));
}

TEST(Primitives, RampSlopeRisesTowardForward)
{
    const MeshData m = Primitives::Ramp(2.0f, 1.0f, 4.0f);
    // The slope's normal leans back toward -Z (a bike riding +Z climbs it).
    bool foundSlope = false;
    for (const Vec3& n : m.normals)
    {
        // Picks out the slope: the upright sides have y 0 and the underside points down.
        if (n.y > 0.1f)
        {
            foundSlope = true;
            EXPECT_LT(n.z, 0.0f);
            // Rising 1 over a length of 4, the slope has a normal along (0, 4, -1), so y over -z
            // is 4.
            EXPECT_NEAR(n.y / -n.z, 4.0f, 1e-4f);
        }
    }
    // Fails if the filter matched no normal, as the checks in the loop would then not have run.
    EXPECT_TRUE(foundSlope);
}

TEST(MeshData, ValidateNamesWhatIsWrong)
{
    struct Case
    {
        const char* name;
        std::function<void(MeshData&)> damage;
        // Part of the message Validate has to return, so the test depends on the reason given and
        // not on the full wording.
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"index out of range", [](MeshData& m) { m.indices[2] = 99; }, "out of range"},
        {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "multiple of 3"},
        {"normal count", [](MeshData& m) { m.normals.pop_back(); }, "normal count"},
        {"colour count", [](MeshData& m) { m.colors.resize(2); }, "colour count"},
        {"uv count",
         [](MeshData& m) {
             m.uv.push_back({0, 0});
         },
         "uv count"},
        {"non-finite position", [](MeshData& m) { m.positions[0].x = std::nanf(""); }, "not finite"},
    };
    for (const Case& c : cases)
    {
        // A fresh box for each case, so one kind of damage cannot hide another.
        MeshData m = Primitives::Box();
        c.damage(m);
        const std::string problem = m.Validate();
        EXPECT_NE(problem.find(c.fragment), std::string::npos) << c.name << ": " << problem;
    }
    // The undamaged box passes, which shows that the messages above come from the damage.
    EXPECT_EQ(Primitives::Box().Validate(), "");
}

TEST(MeshData, AppendTransformsAndKeepsWindingUnderMirroring)
{
    const MeshData box = Primitives::Box();
    MeshData combined;
    combined.Append(box, glm::translate(Mat4(1.0f), Vec3(5, 0, 0)));
    // Negating x turns each triangle's winding round, so Append has to reverse the corner order to
    // keep the faces outward.
    combined.Append(box, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1))); // a mirror
    ASSERT_EQ(combined.Validate(), "");
    ASSERT_EQ(combined.VertexCount(), 2 * box.VertexCount());
    for (size_t t = 0; t < combined.indices.size(); t += 3)
    {
        const Vec3 a = combined.positions[combined.indices[t]];
        const Vec3 face = glm::cross(combined.positions[combined.indices[t + 1]] - a,
                                     combined.positions[combined.indices[t + 2]] - a);
        // Append adds at the end, so the first box.indices.size() indices belong to the box moved
        // to x 5 and the rest to the mirrored one at the origin.
        const Vec3 centre = t < box.indices.size() ? Vec3(5, 0, 0) : Vec3(0.0f);
        EXPECT_GT(glm::dot(face, a - centre), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(face, combined.normals[combined.indices[t]]), 0.0f) << "triangle " << t / 3;
    }
}

TEST(MeshData, RecalculatedNormalsMatchFlatFaces)
{
    MeshData m = Primitives::Box(Vec3(1, 2, 3));
    // Copied first, because the recalculation overwrites the normals in place.
    const std::vector<Vec3> original = m.normals;
    m.RecalculateNormals();
    // The box has separate vertices for each face, so no normal is blended across an edge and the
    // flat ones must come back.
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_NEAR(glm::distance(m.normals[i], original[i]), 0.0f, 1e-5f) << i;
}
