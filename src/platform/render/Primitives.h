#pragma once

#include "platform/render/MeshData.h"

namespace eng
{

// Content meshes generated in code, with normals, tangents and uv, wound clockwise from outside.
// Every shape is centred on the origin except the ramp, whose base rests on y = 0.
namespace Primitives
{

// Axis-aligned box; each face gets its own four vertices and the full 0..1 uv square.
MeshData Box(const Vec3& size = Vec3(1.0f));
// Upright cylinder along Y with caps; `segments` around the axis (at least 3).
MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// UV sphere; `segments` around Y (at least 3), `rings` from pole to pole (at least 2).
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Capsule along Y; `height` is the full length including both hemispheres (at least 2 * radius);
// `rings` per hemisphere (at least 1).
MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
// Flat plane in XZ facing +Y, `subdivisionsX` × `subdivisionsZ` quads (at least 1 each).
MeshData Plane(float width = 10.0f, float depth = 10.0f, int subdivisionsX = 1, int subdivisionsZ = 1);
// Wedge: footprint width (X) × length (Z) on y = 0, rising from 0 at -Z to `height` at +Z,
// with a vertical back face at +Z. The slope is what a bike rides up when moving forward.
MeshData Ramp(float width = 2.0f, float height = 1.0f, float length = 4.0f);

} // namespace Primitives

} // namespace eng
