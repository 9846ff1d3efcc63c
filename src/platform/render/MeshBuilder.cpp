/*
 * Bakes coloured shapes into a single MeshData. Box, Tube, Ball and Prism reuse a cached unit
 * shape and express place, turn and size purely as a matrix, while Ring generates its shape on
 * each call because the proportions of its section vary. They all end in Put(), which appends the
 * transformed copy and paints the new vertices. ToMesh() moves the result into a Mesh, and
 * CreateMeshObject() puts that on a new game object.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng
{

namespace
{
constexpr float kTau = 6.28318530718f;

const MeshData& UnitBox()
{
    static const MeshData box = Primitives::Box(Vec3(1.0f));
    return box;
}

// A Y-axis cylinder of radius 1 and height 1, one per segment count in use.
const MeshData& UnitCylinder(int segments)
{
    static const MeshData coarse = Primitives::Cylinder(1.0f, 1.0f, 8);
    static const MeshData fine = Primitives::Cylinder(1.0f, 1.0f, 16);
    // Requests are rounded to one of the two stored shapes: 6 gives 8 segments, 12 gives 16, and
    // so does 40.
    return segments > 8 ? fine : coarse;
}

const MeshData& UnitBall()
{
    static const MeshData ball = Primitives::Sphere(1.0f, 12, 8);
    return ball;
}

// A prism 1 m each way: the triangle (z -0.5, y -0.5), (z 0.5, y -0.5), (z 0, y 0.5) across X.
MeshData MakePrism()
{
    MeshData m;
    const Vec3 a(0.0f, -0.5f, -0.5f), b(0.0f, -0.5f, 0.5f), c(0.0f, 0.5f, 0.0f);
    const Vec3 left(-0.5f, 0.0f, 0.0f), right(0.5f, 0.0f, 0.0f);
    // Each face adds its own corners instead of sharing them, so the normals can stay flat with
    // hard edges between faces. A quad becomes the triangles (p0, p1, p2) and (p0, p2, p3); for a
    // triangle p3 is ignored.
    auto face = [&m](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, bool quad)
    {
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {p0, p1, p2});
        if (quad) m.positions.push_back(p3);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        if (quad) m.indices.insert(m.indices.end(), {base, base + 2, base + 3});
    };
    face(left + a, left + c, left + b, {}, false);
    face(right + a, right + b, right + c, {}, false);
    face(left + a, right + a, right + c, left + c, true); // the -Z slope
    face(left + c, right + c, right + b, left + b, true); // the +Z slope
    face(left + a, left + b, right + b, right + a, true); // the bottom
    // Turn every triangle to face away from the prism's centroid, then take its flat normal.
    const Vec3 centroid(0.0f, -1.0f / 6.0f, 0.0f);
    m.normals.resize(m.positions.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    {
        const Vec3& p0 = m.positions[m.indices[t]];
        // The shape is convex, so a face normal that points against the direction from the
        // centroid to the face is inward, and swapping two corners reverses it. This must come
        // before the normal is taken below.
        if (glm::dot(glm::cross(m.positions[m.indices[t + 1]] - p0, m.positions[m.indices[t + 2]] - p0),
                     p0 - centroid) < 0.0f)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
        const Vec3 n = glm::normalize(
            glm::cross(m.positions[m.indices[t + 1]] - p0, m.positions[m.indices[t + 2]] - p0));
        for (size_t k = 0; k < 3; ++k)
            m.normals[m.indices[t + k]] = n;
    }
    return m;
}

const MeshData& UnitPrism()
{
    static const MeshData prism = MakePrism();
    return prism;
}

// A ring round X of radius 1 with a round section of radius `section`, `segments` round the
// ring and 8 round the section; its width is scaled afterwards.
MeshData MakeRing(float section, int segments)
{
    constexpr int kSides = 8;
    MeshData m;
    // Both loops run one step past the last segment, so the first row and column are repeated at
    // the seam and the index arithmetic needs no wrap-around. With 20 segments that is 21 * 9 =
    // 189 vertices. `segments` must be above zero, which Ring() ensures.
    for (int i = 0; i <= segments; ++i)
    {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 out(0.0f, std::cos(a), std::sin(a));
        for (int j = 0; j <= kSides; ++j)
        {
            const float b = kTau * static_cast<float>(j) / static_cast<float>(kSides);
            const Vec3 normal = out * std::cos(b) + Vec3(std::sin(b), 0.0f, 0.0f);
            m.positions.push_back(out * 1.0f + normal * section);
            m.normals.push_back(normal);
        }
    }
    const uint32_t row = kSides + 1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(kSides); ++j)
        {
            // p and q are the same point of the section on neighbouring rows. For i = 1, j = 2
            // they are 11 and 20, giving the triangles (11, 12, 21) and (11, 21, 20).
            const uint32_t p = i * row + j, q = p + row;
            m.indices.insert(m.indices.end(), {p, p + 1, q + 1, p, q + 1, q});
        }
    // Wind every triangle outwards whatever the parametrisation's handedness.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    {
        const Vec3& p0 = m.positions[m.indices[t]];
        const Vec3 face = glm::cross(m.positions[m.indices[t + 1]] - p0, m.positions[m.indices[t + 2]] - p0);
        if (glm::dot(face, m.normals[m.indices[t]]) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}
} // namespace

// Any colours in `shape` are overwritten by `colour`.
void MeshBuilder::Put(const MeshData& shape, const Mat4& transform, const Color& colour)
{
    const size_t first = mData.VertexCount();
    mData.Append(shape, transform);
    // Append() leaves the colours empty when neither side has them, as with the first shape, so
    // the array is sized here before the fill.
    mData.colors.resize(mData.VertexCount());
    std::fill(mData.colors.begin() + static_cast<std::ptrdiff_t>(first), mData.colors.end(), colour);
}

void MeshBuilder::Box(const Vec3& centre, const Vec3& size, const Color& colour, const Quat& rotation)
{
    Put(UnitBox(), Matrix::TRS(centre, rotation, size), colour);
}

void MeshBuilder::Tube(const Vec3& from, const Vec3& to, float radius, const Color& colour, int segments)
{
    const Vec3 along = to - from;
    const float length = glm::length(along);
    // Ends this close give no usable direction, and the division by `length` below would blow up.
    if (length < 1e-4f) return;
    const Quat turn = Quaternion::FromToRotation(Vec3(0.0f, 1.0f, 0.0f), along / length);
    // The unit cylinder is centred on its origin, hence the midpoint. A bar from (0, 0, 0) to (0,
    // 0, 2) sits at (0, 0, 1) with its Y axis turned to +Z and scaled by 2.
    Put(UnitCylinder(segments), Matrix::TRS(0.5f * (from + to), turn, Vec3(radius, length, radius)), colour);
}

void MeshBuilder::Ring(const Vec3& centre, float radius, float thickness, float width, const Color& colour,
                       int segments)
{
    if (radius <= 0.0f || thickness <= 0.0f) return;
    // The shape is built at ring radius 1 and scaled up by `radius`, so the section is divided by
    // it first.
    const float section = thickness / radius;
    const MeshData ring = MakeRing(section, std::max(segments, 6));
    // The section is round at radius 1; scaling X stretches it to the width asked for.
    const float across = 0.5f * width / thickness;
    // For radius 0.3, thickness 0.1 and width 0.4, `across` is 2 and X is scaled by 0.6. The
    // section of 1/3 then reaches 0.2 to each side, half the width, while in Y and Z it keeps its
    // 0.1.
    Put(ring, Matrix::TRS(centre, QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f), Vec3(radius * across, radius, radius)),
        colour);
}

void MeshBuilder::Ball(const Vec3& centre, const Vec3& radii, const Color& colour, const Quat& rotation)
{
    Put(UnitBall(), Matrix::TRS(centre, rotation, radii), colour);
}

void MeshBuilder::Prism(const Vec3& centre, const Vec3& size, const Color& colour, const Quat& rotation)
{
    Put(UnitPrism(), Matrix::TRS(centre, rotation, size), colour);
}

// Unlike Put(), this leaves the other builder's colours as they are.
void MeshBuilder::Add(const MeshBuilder& other, const Mat4& transform)
{
    mData.Append(other.mData, transform);
}

std::shared_ptr<Mesh> MeshBuilder::ToMesh(std::string name)
{
    auto mesh = std::make_shared<Mesh>(std::move(mData), std::move(name));
    // A moved-from MeshData has no guaranteed content, so it is replaced to make the builder empty
    // and ready for reuse.
    mData = MeshData{};
    mesh->RecalculateBounds();
    return mesh;
}

// `shapes` is empty afterwards, so a second call with the same builder needs new shapes first.
GameObject* CreateMeshObject(const std::string& name, Transform* parent, MeshBuilder& shapes)
{
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<MeshFilter>()->SetSharedMesh(shapes.ToMesh(name));
    Material material;
    // The colours of the shapes live only in the vertices, so the material has to read them from
    // there.
    material.useVertexColors = true;
    object->AddComponent<MeshRenderer>()->SetMaterial(material);
    return object;
}

} // namespace eng
