/*
 * Builds shapes through MeshBuilder and checks the resulting MeshData for place, colour, winding
 * and normals. A table gives for each shape a function that adds it, its expected bounds and a way
 * to find a point inside it. ExpectOutwardFaces then uses that point to tell outside from inside.
 * A second test covers a shape with no extent, several shapes in one builder, and the handover to
 * a Mesh, which leaves the builder empty.
 */
#include "platform/render/MeshBuilder.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;

namespace
{
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Every triangle winds clockwise seen from outside: its plain cross product points away from
// the inside point `insideOf` gives for it, and the vertex normals agree with it.
void ExpectOutwardFaces(const MeshData& m, const std::function<Vec3(const Vec3&)>& insideOf,
                        const char* shape)
{
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    {
        const Vec3& a = m.positions[m.indices[t]];
        const Vec3 face = glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
        const Vec3 middle = (a + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
        // The cross product's length is twice the triangle's area; with next to no area there is
        // no direction to test.
        if (glm::length(face) < 1e-9f) continue;
        EXPECT_GT(glm::dot(face, middle - insideOf(middle)), 0.0f) << shape << " triangle " << t / 3;
        EXPECT_GT(glm::dot(face, m.normals[m.indices[t]]), 0.0f) << shape << " normal at " << t / 3;
    }
}
} // namespace

TEST(MeshBuilder, ShapesLandWhereAskedWithTheirColourAndFaceOut)
{
    struct Case
    {
        const char* name;
        std::function<void(MeshBuilder&)> add;
        Vec3 min, max;
        // Takes the middle of a face and returns a point on its inner side, since one fixed point
        // cannot serve a hollow shape.
        std::function<Vec3(const Vec3&)> insideOf;
    };
    auto point = [](Vec3 p) { return [p](const Vec3&) { return p; }; };
    // A ring is hollow: the inside of a face is the nearest point of the circle through its section.
    auto ringCore = [](const Vec3& at)
    {
        // Dropping x and measuring from the centre (0, 1, 0) gives the direction in the ring's
        // plane; 0.25 along it is the middle of the section.
        const Vec3 out = glm::normalize(Vec3(0.0f, at.y - 1.0f, at.z));
        return Vec3(0.0f, 1.0f, 0.0f) + 0.25f * out;
    };
    // The ring's bounds are its radius plus the section's, 0.25 + 0.05 = 0.3 either side of y 1,
    // and half its width of 0.2 along x. Box and prism take full sizes, the ball takes radii.
    const Case cases[] = {
        {"box",
         [](MeshBuilder& m) { m.Box(Vec3(1, 2, 3), Vec3(2, 4, 6), kRed); },
         {0, 0, 0},
         {2, 4, 6},
         point({1, 2, 3})},
        {"tube",
         [](MeshBuilder& m) { m.Tube(Vec3(0, 0, 0), Vec3(0, 0, 2), 0.5f, kRed, 16); },
         {-0.5f, -0.5f, 0},
         {0.5f, 0.5f, 2},
         point({0, 0, 1})},
        {"ring",
         [](MeshBuilder& m) { m.Ring(Vec3(0, 1, 0), 0.25f, 0.05f, 0.2f, kRed, 24); },
         {-0.1f, 0.7f, -0.3f},
         {0.1f, 1.3f, 0.3f},
         ringCore},
        {"ball",
         [](MeshBuilder& m) { m.Ball(Vec3(0, 0, 0), Vec3(1, 2, 3), kRed); },
         {-1, -2, -3},
         {1, 2, 3},
         point({0, 0, 0})},
        {"prism",
         [](MeshBuilder& m) { m.Prism(Vec3(0, 1, 0), Vec3(4, 2, 2), kRed); },
         {-2, 0, -1},
         {2, 2, 1},
         point({0, 0.66f, 0})},
    };
    for (const Case& c : cases)
    {
        MeshBuilder m;
        c.add(m);
        // The checks below index positions by the mesh's indices, so an invalid mesh must stop
        // here.
        ASSERT_EQ(m.data().Validate(), "") << c.name;
        Vec3 lo, hi;
        m.data().Bounds(lo, hi);
        EXPECT_LT(glm::length(lo - c.min), 0.01f) << c.name;
        EXPECT_LT(glm::length(hi - c.max), 0.01f) << c.name;
        for (const Color& colour : m.data().colors)
            EXPECT_EQ(colour, kRed) << c.name;
        ExpectOutwardFaces(m.data(), c.insideOf, c.name);
    }
}

TEST(MeshBuilder, ATubeOfNoLengthAddsNothingAndShapesAccumulate)
{
    MeshBuilder m;
    // Start and end coincide, so the tube has no axis to build round.
    m.Tube(Vec3(1.0f), Vec3(1.0f), 0.2f, kRed);
    EXPECT_TRUE(m.Empty());
    m.Box(Vec3(0.0f), Vec3(1.0f), kRed);
    const size_t one = m.data().VertexCount();
    m.Box(Vec3(5.0f), Vec3(1.0f), Color{0.0f, 1.0f, 0.0f, 1.0f});
    // Exactly twice the count: the second box shares no vertices with the first.
    EXPECT_EQ(m.data().VertexCount(), 2 * one);
    EXPECT_EQ(m.data().colors.back(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    auto mesh = m.ToMesh("Two boxes");
    EXPECT_TRUE(m.Empty());
    // The unit boxes centred at x 0 and 5 span -0.5 to 5.5, which is 6.
    EXPECT_NEAR(mesh->bounds().size.x, 6.0f, 1e-4f);
}
