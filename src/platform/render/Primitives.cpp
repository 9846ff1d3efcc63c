/*
 * Generates the basic shapes from small helpers that append vertices and join them by index.
 * Vertices and their normals must be added before the triangles using them, because AddTriangle
 * reads both to choose the winding and to drop slivers. Hard edges get separate vertices for each
 * side, while curved surfaces share theirs for smooth shading. Every shape ends in Finish, which
 * computes tangents once the geometry is complete.
 */
#include "platform/render/Primitives.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

// Grows the three arrays in step, so the returned index addresses position, normal and uv alike.
uint32_t AddVertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv)
{
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

// Adds triangle (a, b, c) so that it is clockwise seen from the side its vertex normals point
// to: the generators lay out grids in whatever order is natural and this keeps the winding rule
// in one place. Degenerate triangles (at the poles of a sphere) are dropped.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c)
{
    const Vec3 faceNormal = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product's length is twice the area, so this squared test drops triangles whose
    // doubled area is under 1e-7: legs of 0.0003 and 0.0003 give 9e-8 and go.
    if (glm::dot(faceNormal, faceNormal) < 1e-14f) return;
    const Vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
    // The winding is right when the cross product points the same way as the normals; swapping two
    // corners reverses it. Only the sign matters, so the normals are summed without averaging.
    if (glm::dot(faceNormal, outward) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners must run in order around the edge, since the split follows the a-c diagonal. Each half
// is checked alone, so a quad with one collapsed side still yields one triangle.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// One flat face: `right` and `up` as seen from outside, half extents already applied.
void AddFace(MeshData& m, const Vec3& centre, const Vec3& right, const Vec3& up, const Vec3& normal)
{
    const uint32_t a = AddVertex(m, centre - right - up, normal, {0, 0});
    const uint32_t b = AddVertex(m, centre - right + up, normal, {0, 1});
    const uint32_t c = AddVertex(m, centre + right + up, normal, {1, 1});
    const uint32_t d = AddVertex(m, centre + right - up, normal, {1, 0});
    AddQuad(m, a, b, c, d);
}

MeshData Finish(MeshData m)
{
    m.RecalculateTangents();
    return m;
}

// Rows of a surface of revolution around Y; each row has `segments + 1` vertices (the seam is
// doubled so uv wraps cleanly).
void AddRevolvedRow(MeshData& m, float ringRadius, float y, const Vec3& normalScale, float normalY,
                    int segments, float v)
{
    for (int i = 0; i <= segments; ++i)
    {
        const float u = float(i) / float(segments);
        // The angle starts at +Z and turns towards +X: u = 0.25 lands on +X.
        const float angle = u * (2.0f * Mathf::PI);
        const float s = std::sin(angle), c = std::cos(angle);
        Vec3 n(s * normalScale.x, normalY, c * normalScale.z);
        const float len = glm::length(n);
        // A zero-length normal would divide into NaN, so it points straight up or down instead.
        n = len > 1e-12f ? n / len : Vec3(0, normalY >= 0 ? 1.0f : -1.0f, 0);
        AddVertex(m, Vec3(s * ringRadius, y, c * ringRadius), n, Vec2(u, v));
    }
}

// Both rows need segments + 1 vertices. The doubled seam lets the last quad use i + 1 without
// wrapping round.
void StitchRows(MeshData& m, uint32_t rowA, uint32_t rowB, int segments)
{
    for (int i = 0; i < segments; ++i)
        AddQuad(m, rowA + i, rowB + i, rowB + i + 1, rowA + i + 1);
}

// The rim gets its own vertices because cap normals point along Y while the side's point outwards.
// The uv is a disc centred on 0.5, 0.5 that touches the edges of the unit square.
void AddCap(MeshData& m, float radius, float y, float normalY, int segments)
{
    const Vec3 n(0, normalY, 0);
    const uint32_t centre = AddVertex(m, Vec3(0, y, 0), n, Vec2(0.5f, 0.5f));
    const uint32_t rim = uint32_t(m.positions.size());
    for (int i = 0; i <= segments; ++i)
    {
        const float angle = float(i) / float(segments) * (2.0f * Mathf::PI);
        const float s = std::sin(angle), c = std::cos(angle);
        AddVertex(m, Vec3(s * radius, y, c * radius), n, Vec2(0.5f + 0.5f * s, 0.5f + 0.5f * c));
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(m, centre, rim + i, rim + i + 1);
}

} // namespace

namespace Primitives
{

MeshData Box(const Vec3& size)
{
    MeshData m;
    // A negative size would mirror the corners against the fixed face normals, hence the absolute
    // value.
    const Vec3 h = glm::abs(size) * 0.5f;
    AddFace(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});  // front, seen from -Z
    AddFace(m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});   // back
    AddFace(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});    // right
    AddFace(m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0}); // left
    AddFace(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});    // top
    AddFace(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0}); // bottom
    return Finish(std::move(m));
}

MeshData Cylinder(float radius, float height, int segments)
{
    // Three is the fewest that encloses a volume, and zero would divide by zero in AddRevolvedRow.
    segments = std::max(segments, 3);
    MeshData m;
    const float half = height * 0.5f;
    const uint32_t bottom = uint32_t(m.positions.size());
    // A normalY of 0 keeps the side normals horizontal.
    AddRevolvedRow(m, radius, -half, Vec3(1), 0.0f, segments, 0.0f);
    const uint32_t top = uint32_t(m.positions.size());
    AddRevolvedRow(m, radius, half, Vec3(1), 0.0f, segments, 1.0f);
    StitchRows(m, bottom, top, segments);
    AddCap(m, radius, half, 1.0f, segments);
    AddCap(m, radius, -half, -1.0f, segments);
    return Finish(std::move(m));
}

MeshData Sphere(float radius, int segments, int rings)
{
    segments = std::max(segments, 3);
    // Two rings give the smallest usable set of rows: pole, equator, pole.
    rings = std::max(rings, 2);
    MeshData m;
    uint32_t previous = 0;
    for (int r = 0; r <= rings; ++r)
    {
        const float v = float(r) / float(rings); // 0 at the bottom pole, 1 at the top
        const float lat = -Mathf::PI * 0.5f + v * Mathf::PI;
        const uint32_t row = uint32_t(m.positions.size());
        // The cosine of the latitude scales both the ring and the horizontal part of the normal,
        // so normals point straight out from the centre. With 16 rings, row 4 has v = 0.25 and
        // latitude -45 degrees, so radius 0.5 gives a ring of about 0.354 at y = -0.354.
        AddRevolvedRow(m, radius * std::cos(lat), radius * std::sin(lat), Vec3(std::cos(lat)), std::sin(lat),
                       segments, v);
        if (r > 0) StitchRows(m, previous, row, segments);
        previous = row;
    }
    return Finish(std::move(m));
}

MeshData Capsule(float radius, float height, int segments, int rings)
{
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Height 2 and radius 0.5 leave 0.5 here and a total of 2. A height below the diameter gives
    // 0, which makes a sphere whose two equator rows coincide, and AddTriangle drops the flat band
    // between them.
    const float halfCylinder = std::max(0.0f, height * 0.5f - radius);
    const float total = 2.0f * (halfCylinder + radius);
    MeshData m;
    uint32_t previous = 0;
    bool first = true;
    // Bottom hemisphere from its pole to the equator, then the top one from the equator up; the
    // two equator rows at different heights form the cylindrical band.
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere)
    {
        const float offset = hemisphere == 0 ? -halfCylinder : halfCylinder;
        for (int r = 0; r <= rings; ++r)
        {
            const float t = float(r) / float(rings);
            const float lat =
                hemisphere == 0 ? -Mathf::PI * 0.5f + t * Mathf::PI * 0.5f : t * Mathf::PI * 0.5f;
            const float y = offset + radius * std::sin(lat);
            // Taken from the height rather than the row number so the texture is spread along the
            // whole length: by default the equators at y = -0.5 and 0.5 get 0.25 and 0.75.
            const float v = total > 0.0f ? (y + total * 0.5f) / total : 0.5f;
            const uint32_t row = uint32_t(m.positions.size());
            AddRevolvedRow(m, radius * std::cos(lat), y, Vec3(std::cos(lat)), std::sin(lat), segments, v);
            // Only the very first row has nothing to join; the flag is not reset for the top half,
            // so its equator is stitched to the bottom one.
            if (!first) StitchRows(m, previous, row, segments);
            first = false;
            previous = row;
        }
    }
    return Finish(std::move(m));
}

MeshData Plane(float width, float depth, int subdivisionsX, int subdivisionsZ)
{
    subdivisionsX = std::max(subdivisionsX, 1);
    subdivisionsZ = std::max(subdivisionsZ, 1);
    MeshData m;
    // One more vertex than quads in each row; vertex (x, z) sits at z * columns + x.
    const int columns = subdivisionsX + 1;
    for (int z = 0; z <= subdivisionsZ; ++z)
    {
        for (int x = 0; x <= subdivisionsX; ++x)
        {
            const float u = float(x) / float(subdivisionsX);
            const float v = float(z) / float(subdivisionsZ);
            AddVertex(m, Vec3((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth), Vec3(0, 1, 0), Vec2(u, v));
        }
    }
    for (int z = 0; z < subdivisionsZ; ++z)
    {
        for (int x = 0; x < subdivisionsX; ++x)
        {
            // With 2 x 1 quads there are 3 columns, so the second quad joins 1, 4, 5 and 2.
            const uint32_t a = uint32_t(z * columns + x);
            AddQuad(m, a, a + columns, a + columns + 1, a + 1);
        }
    }
    return Finish(std::move(m));
}

MeshData Ramp(float width, float height, float length)
{
    MeshData m;
    const float hx = width * 0.5f, hz = length * 0.5f;
    // Slope: from the front edge on the ground to the top edge at the back.
    const Vec3 slopeNormal = glm::normalize(Vec3(0.0f, length, -height));
    {
        // The slope runs along (0, height, length), and its dot product with (0, length, -height)
        // is zero, so the normal is perpendicular to it. The default size gives about (0, 0.97,
        // -0.24).
        const uint32_t a = AddVertex(m, {-hx, 0, -hz}, slopeNormal, {0, 0});
        const uint32_t b = AddVertex(m, {-hx, height, hz}, slopeNormal, {0, 1});
        const uint32_t c = AddVertex(m, {hx, height, hz}, slopeNormal, {1, 1});
        const uint32_t d = AddVertex(m, {hx, 0, -hz}, slopeNormal, {1, 0});
        AddQuad(m, a, b, c, d);
    }
    {
        const Vec3 n(0, 0, 1);
        // Seen from +Z, right is -X, so the corners start at +hx to keep the texture unmirrored.
        const uint32_t a = AddVertex(m, {hx, 0, hz}, n, {0, 0});
        const uint32_t b = AddVertex(m, {hx, height, hz}, n, {0, 1});
        const uint32_t c = AddVertex(m, {-hx, height, hz}, n, {1, 1});
        const uint32_t d = AddVertex(m, {-hx, 0, hz}, n, {1, 0});
        AddQuad(m, a, b, c, d);
    }
    {
        const Vec3 n(0, -1, 0);
        const uint32_t a = AddVertex(m, {-hx, 0, hz}, n, {0, 0});
        const uint32_t b = AddVertex(m, {-hx, 0, -hz}, n, {0, 1});
        const uint32_t c = AddVertex(m, {hx, 0, -hz}, n, {1, 1});
        const uint32_t d = AddVertex(m, {hx, 0, hz}, n, {1, 0});
        AddQuad(m, a, b, c, d);
    }
    // Both sides list their corners in the same order; AddTriangle swaps two of them on the +X
    // side, where that order would face inwards.
    for (float side : {-1.0f, 1.0f})
    {
        const Vec3 n(side, 0, 0);
        const float vScale = length > 0.0f ? 1.0f / length : 0.0f;
        const float hScale = height > 0.0f ? 1.0f / height : 0.0f;
        const uint32_t a = AddVertex(m, {side * hx, 0, -hz}, n, {0, 0});
        // The scaled products come to 1 for a positive size and 0 otherwise, so each side's uv
        // stays within the unit square.
        const uint32_t b = AddVertex(m, {side * hx, 0, hz}, n, {length * vScale, 0});
        const uint32_t c = AddVertex(m, {side * hx, height, hz}, n, {1, height * hScale});
        AddTriangle(m, a, b, c);
    }
    return Finish(std::move(m));
}

} // namespace Primitives

} // namespace eng
