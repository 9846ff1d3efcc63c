#pragma once

// Exact ray tests against the primitive shapes, in the shape's own space. Bullet's iterative
// convex ray casts lose centimetres on large boxes, which a stiff suspension turns into force
// noise; these closed forms do not.

#include "platform/physics/PhysicsTypes.h"

namespace eng::rayshapes
{

// Each returns true with the entry distance t in [0, maxT] and the outward unit normal there,
// for a ray from `o` along the unit direction `d`. A ray starting inside reports no hit.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& halfExtents, float maxT, float& t, Vec3& normal);
bool RaySphere(const Vec3& o, const Vec3& d, float radius, float maxT, float& t, Vec3& normal);
bool RayCapsule(const Vec3& o, const Vec3& d, float radius, float halfSegment, int axis, float maxT, float& t,
                Vec3& normal);

} // namespace eng::rayshapes
