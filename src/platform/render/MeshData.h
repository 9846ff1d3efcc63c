#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng
{

// Geometry in the engine's left-handed convention: +X right, +Y up, +Z forward, metres.
// Triangles are wound clockwise when seen from outside, so for a triangle (a, b, c) the plain
// component cross product (b - a) x (c - a) points out of the surface.
// Optional attributes (normals, tangents, colours, uv) are either empty or one per position.
struct MeshData
{
    std::vector<Vec3> positions;   // object space, metres
    std::vector<Vec3> normals;     // unit length, pointing out
    std::vector<Vec4> tangents;    // xyz along +u, w = bitangent sign (+1 or -1)
    std::vector<Color> colors;     // per-vertex colour, alpha used by transparent materials
    std::vector<Vec2> uv;          // texture coordinates, (0, 0) bottom-left of the image
    std::vector<uint32_t> indices; // three per triangle

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return positions.empty() || indices.empty(); }
    void Clear();

    // Checks attribute counts, index count and index range. Returns an empty string when the
    // mesh is usable, otherwise what is wrong with it.
    std::string Validate() const;

    // Face-weighted smooth normals from the triangles (replaces `normals`).
    void RecalculateNormals();
    // Per-vertex tangents from uv (needs normals and uv; replaces `tangents`).
    void RecalculateTangents();
    // Appends `other` transformed by `transform` (normals by its inverse transpose).
    void Append(const MeshData& other, const Mat4& transform);
    // Object-space bounds; both zero for an empty mesh.
    void Bounds(Vec3& outMin, Vec3& outMax) const;
};

} // namespace eng
