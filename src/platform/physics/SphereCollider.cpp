/*
 * Describes a sphere to the shared collider code and rebuilds it when the radius changes,
 * including through the registry.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/engine/Registry.h"

#include <algorithm>
#include <cmath>

namespace eng
{

void SphereCollider::SetRadius(float radius)
{
    mRadius = radius;
    Rebuild();
}

bool SphereCollider::Describe(ColliderDesc& desc, const Vec3& scale) const
{
    desc.shape = ColliderShape::Sphere;
    // One radius cannot follow uneven scale, so the largest axis wins: radius 0.5 at scale (1, 3,
    // 2) gives 1.5.
    desc.radius = std::fabs(mRadius) * std::max({scale.x, scale.y, scale.z});
    return true;
}

void SphereCollider::Bind(Binder<SphereCollider>& b)
{
    b.Property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, const float& v) { c.SetRadius(v); });
}

REGISTER_CLASS(SphereCollider, Collider);

} // namespace eng
