/*
 * Implements the geometry operations that work directly on the vertex and index arrays. Normals
 * are derived from the triangles, and tangents from the normals and uv, so after a change of shape
 * the normals must be recalculated first. Append() merges another mesh in and keeps the optional
 * arrays either empty or one entry per vertex. Validate() is the place where indices are checked;
 * the other methods use them as they come.
 */
#include "platform/render/MeshData.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <cmath>

namespace eng
{

void MeshData::Clear()
{
    positions.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
    uv.clear();
    indices.clear();
}

// Stops at the first problem found. A mesh with no vertices and no indices passes, and the
// optional arrays are checked for their count only.
std::string MeshData::Validate() const
{
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n)
        return "normal count " + std::to_string(normals.size()) + " differs from vertex count " +
               std::to_string(n);
    if (!tangents.empty() && tangents.size() != n)
        return "tangent count " + std::to_string(tangents.size()) + " differs from vertex count " +
               std::to_string(n);
    if (!colors.empty() && colors.size() != n)
        return "colour count " + std::to_string(colors.size()) + " differs from vertex count " +
               std::to_string(n);
    if (!uv.empty() && uv.size() != n)
        return "uv count " + std::to_string(uv.size()) + " differs from vertex count " + std::to_string(n);
    if (indices.size() % 3 != 0)
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
    {
        // Valid indices run from 0 to n - 1, so with 4 vertices an index of 4 is refused.
        if (indices[i] >= n)
            return "index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                   " is out of range for " + std::to_string(n) + " vertices";
    }
    for (const Vec3& p : positions)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "vertex position is not finite";
    }
    return {};
}

void MeshData::RecalculateNormals()
{
    // Sums start from zero, and vertices shared between triangles gather a share from each, which
    // smooths the edge. Vertices with separate copies per face keep a hard edge.
    normals.assign(positions.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The cross product's length is twice the area, which weights each face by its size.
        const Vec3 faceNormal = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += faceNormal;
        normals[b] += faceNormal;
        normals[c] += faceNormal;
    }
    for (Vec3& normal : normals)
    {
        const float len = glm::length(normal);
        // A vertex that no triangle uses, or whose faces cancel out, has no direction of its own
        // and points up instead.
        normal = len > 1e-12f ? normal / len : Vec3(0.0f, 1.0f, 0.0f);
    }
}

void MeshData::RecalculateTangents()
{
    const size_t n = positions.size();
    // Without matching uv and normals there is nothing to derive from, so every vertex gets +X as
    // a placeholder and the array still has the right size.
    if (uv.size() != n || normals.size() != n)
    {
        tangents.assign(n, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
        return;
    }
    std::vector<Vec3> tan(n, Vec3(0.0f));
    std::vector<Vec3> bitan(n, Vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        const Vec3 e1 = positions[i1] - positions[i0];
        const Vec3 e2 = positions[i2] - positions[i0];
        const Vec2 d1 = uv[i1] - uv[i0];
        const Vec2 d2 = uv[i2] - uv[i0];
        const float det = d1.x * d2.y - d2.x * d1.y;
        // The determinant is twice the signed area of the triangle in uv space. Near zero the
        // mapping is collapsed, and dividing by it would spoil the sums of its vertices.
        if (std::fabs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        // Solves the edges for the directions in which u and v grow. With e1 = (2, 0, 0), d1 =
        // (-1, 0) and d2 = (0, 1), det is -1 and sdir is (-2, 0, 0): u rises towards -X, as the
        // mirrored mapping says.
        const Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        const Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t i : {i0, i1, i2})
        {
            tan[i] += sdir;
            bitan[i] += tdir;
        }
    }
    tangents.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3& nrm = normals[i];
        // Removes the part along the normal, since the averaged tangent need not be perpendicular
        // to it.
        Vec3 t = tan[i] - nrm * glm::dot(nrm, tan[i]);
        const float len = glm::length(t);
        // The fallback crosses the normal with X unless the two are nearly parallel, where the
        // result would be close to zero; then Y is used.
        if (len < 1e-12f)
        {
            // Any direction perpendicular to the normal will do for a degenerate mapping.
            t = std::fabs(nrm.x) < 0.9f ? glm::normalize(glm::cross(nrm, Vec3(1, 0, 0)))
                                        : glm::normalize(glm::cross(nrm, Vec3(0, 1, 0)));
        }
        else
        {
            t /= len;
        }
        // Left-handed frame: bitangent = cross(normal, tangent) * w matches +v.
        const float w = glm::dot(glm::cross(nrm, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vec4(t, w);
    }
}

void MeshData::Append(const MeshData& other, const Mat4& transform)
{
    // Taken before anything is added, as both the padding and the index offset need the old vertex
    // count.
    const size_t base = positions.size();
    const size_t added = other.positions.size();
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    const glm::mat3 linear(transform);

    // Keep optional attributes aligned: if either side has one, both get one.
    auto alignAttribute = [&](auto& mine, const auto& theirs, auto fallback)
    {
        // With 8 vertices here and 4 in `other`, colours present only here are padded to 12.
        // Colours present only there are padded to 8 first, and the loops below add the other 4.
        if (mine.empty() && theirs.empty()) return;
        mine.resize(base, fallback);
        if (theirs.empty()) mine.resize(base + added, fallback);
    };
    alignAttribute(normals, other.normals, Vec3(0, 1, 0));
    alignAttribute(tangents, other.tangents, Vec4(1, 0, 0, 1));
    alignAttribute(colors, other.colors, Color{1, 1, 1, 1});
    alignAttribute(uv, other.uv, Vec2(0.0f));

    for (const Vec3& p : other.positions)
        positions.push_back(Vec3(transform * Vec4(p, 1.0f)));
    for (const Vec3& nrm : other.normals)
    {
        // Under uneven scaling the plain matrix would tilt normals off the surface, which the
        // inverse transpose avoids. Tangents lie in the surface and so take the plain matrix.
        const Vec3 v = normalMatrix * nrm;
        const float len = glm::length(v);
        normals.push_back(len > 1e-12f ? v / len : nrm);
    }
    for (const Vec4& t : other.tangents)
    {
        const Vec3 v = linear * Vec3(t);
        const float len = glm::length(v);
        tangents.push_back(Vec4(len > 1e-12f ? v / len : Vec3(t), t.w));
    }
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    uv.insert(uv.end(), other.uv.begin(), other.uv.end());

    // A mirroring transform turns the winding inside out; swap two corners to keep it clockwise.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3)
    {
        // Indices of `other` count from its own first vertex. On a base of 8, (0, 1, 2) becomes
        // (8, 9, 10), or (8, 10, 9) when mirrored.
        const uint32_t a = other.indices[t] + uint32_t(base);
        const uint32_t b = other.indices[t + 1] + uint32_t(base);
        const uint32_t c = other.indices[t + 2] + uint32_t(base);
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
}

void MeshData::Bounds(Vec3& outMin, Vec3& outMax) const
{
    if (positions.empty())
    {
        outMin = outMax = Vec3(0.0f);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it. Vertices that no triangle uses still count.
    outMin = outMax = positions[0];
    for (const Vec3& p : positions)
    {
        outMin = glm::min(outMin, p);
        outMax = glm::max(outMax, p);
    }
}

} // namespace eng
